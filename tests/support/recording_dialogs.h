#pragma once
// Dialogs for tests: records every message, error and question instead of showing a window, and
// answers questions and file dialogs from queues the test fills beforehand.
#include "ui/dialogs.h"

#include <QQueue>
#include <QStringList>

namespace vz::test {

class RecordingDialogs : public Dialogs {
public:
    QStringList messages; // message() texts, in order
    QStringList errors; // error() texts, in order
    QStringList questions; // ask() texts, in order
    QStringList questionCaptions; // their captions (empty: the program's name)
    QQueue<bool> answers; // answers for ask(); an empty queue answers No
    QQueue<QString> saveNames; // answers for saveFileName(); empty queue = cancelled
    QQueue<QString> openNames; // answers for openFileName(); empty queue = cancelled
    QStringList saveSuffixes; // the default suffix each save dialog was opened with

    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool ask(QWidget *parent, const QString &text, const QString &caption = QString()) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                         const QString &defaultSuffix) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;

    // Everything shown so far (messages and errors), for failure output.
    QString shown() const;
    void clear();
};

} // namespace vz::test
