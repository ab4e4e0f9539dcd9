/*
 * Lets a benchmark run unattended: messages and errors are written to the given stream, questions
 * are answered with no, and file choosers return an empty name.
 */
#pragma once
// Dialogs for benchmarks: errors and messages go to the output; nothing here asks anything.
#include "ui/dialogs.h"

#include <QStringList>
#include <QTextStream>

namespace vz::bench {

class PrintedDialogs : public Dialogs {
public:
    explicit PrintedDialogs(QTextStream &out) : m_out(out) {}
    // Kept besides being printed, so that a benchmark can still end with a failure when a screen
    // reported an error without throwing.
    QStringList errors;
    void message(QWidget *, const QString &text) override { m_out << "message: " << text << "\n"; }
    void error(QWidget *, const QString &text) override
    {
        errors << text;
        m_out << "error: " << text << "\n";
    }
    bool ask(QWidget *, const QString &, const QString & = QString()) override { return false; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }

private:
    QTextStream &m_out;
};

} // namespace vz::bench
