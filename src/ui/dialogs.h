#pragma once
// Every message box, question and file dialog of the program goes through this interface, so that
// tests can answer them without a blocking window (see tests/support/recording_dialogs.h).
#include <QString>

class QWidget;

namespace vz {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal box with an OK button and exactly this text.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // An error box (a failed statement, conversion or file) with the error's own text.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // A Yes/No question; true for Yes. The box is titled `caption`, or the program's name when
    // that is empty.
    virtual bool ask(QWidget *parent, const QString &text, const QString &caption = QString()) = 0;
    // Save dialog; the empty text when cancelled. defaultSuffix without dot ("xls").
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter, const QString &defaultSuffix) = 0;
    // Open dialog; the empty text when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter) = 0;
};

// The real, blocking dialogs.
class WidgetDialogs : public Dialogs {
public:
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool ask(QWidget *parent, const QString &text, const QString &caption = QString()) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                         const QString &defaultSuffix) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;
};

} // namespace vz
