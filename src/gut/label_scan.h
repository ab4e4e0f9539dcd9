#pragma once
// A batch serial field that also takes a batch label's QR text: pasted whole, or typed by a
// keyboard-wedge scanner one line at a time with Enter after each. The serial is the label's
// "Kod: " line; the field then shows it (selected, so the next line typed replaces it) and the
// label's other lines are swallowed. Enter on any other text is an ordinary entry.
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

namespace vz::gut {

class LabelScanInput : public QObject {
    Q_OBJECT
public:
    // shownText: what the field shows of a serial read from a label (the serial itself when empty).
    explicit LabelScanInput(QLineEdit *edit, std::function<QString(const QString &serial)> shownText = {});

signals:
    // A label was read (its "Kod: " line typed with Enter, or its text pasted).
    void serialRead(const QString &serial);
    // Enter on a text that is no line of a label (a serial typed by hand); never empty.
    void entered(const QString &text);

private:
    void returnPressed();
    void textEdited(const QString &text);
    void show(const QString &serial);

    QLineEdit *m_edit;
    std::function<QString(const QString &)> m_shownText;
    QString m_shown; // what the field held at the last Enter, shown again after a label's line
};

} // namespace vz::gut
