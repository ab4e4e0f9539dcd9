#pragma once
// The update window "Frissítés...": the installed and the offered version, the build label, the
// release notes as plain text and the button "Telepítés indítása". Before it is filled the three
// values read "0", "0" and "1".
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vz {

class UpdateWindow : public QDialog {
    Q_OBJECT
public:
    explicit UpdateWindow(QWidget *parent = nullptr);

    // Sets the three values; the notes file is loaded as plain UTF-8 text when it exists (the box
    // is emptied otherwise).
    void fill(const QString &installed, const QString &offered, const QString &buildLabel, const QString &notesFile);
    // Shows the window centred on the screen, without waiting.
    void offer();

    QLabel *installedVersion() const { return m_installed; }
    QLabel *offeredVersion() const { return m_offered; }
    QLabel *buildLabel() const { return m_build; }
    QPlainTextEdit *releaseNotes() const { return m_notes; }
    QPushButton *installButton() const { return m_install; }

signals:
    void installRequested();

private:
    QLabel *m_installed = nullptr;
    QLabel *m_offered = nullptr;
    QLabel *m_build = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *m_install = nullptr;
};

} // namespace vz
