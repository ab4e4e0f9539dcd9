#include "gut/label_scan.h"
#include "gut/gut_rules.h"

#include <QLineEdit>

namespace vz::gut {

LabelScanInput::LabelScanInput(QLineEdit *edit, std::function<QString(const QString &)> shownText) :
    QObject(edit), m_edit(edit), m_shownText(std::move(shownText))
{
    connect(edit, &QLineEdit::returnPressed, this, &LabelScanInput::returnPressed);
    connect(edit, &QLineEdit::textEdited, this, &LabelScanInput::textEdited);
}

void LabelScanInput::show(const QString &serial)
{
    m_shown = m_shownText ? m_shownText(serial) : serial;
    m_edit->setText(m_shown);
    m_edit->selectAll();
}

void LabelScanInput::returnPressed()
{
    const QString line = m_edit->text();
    if (const auto serial = labelSerial(line)) {
        show(*serial);
        emit serialRead(*serial);
    } else if (isOtherLabelLine(line)) {
        // The field shows again what it held before the line (the label's first line comes
        // before its serial).
        m_edit->setText(m_shown);
        m_edit->selectAll();
    } else if (!line.trimmed().isEmpty()) {
        // (A scanner sending CR and LF as two Enters leaves an empty line: nothing to do.)
        m_shown = line;
        emit entered(line);
    }
}

void LabelScanInput::textEdited(const QString &text)
{
    // A label pasted whole keeps its line breaks in the field.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return;
    if (const auto serial = labelSerial(text)) {
        show(*serial);
        emit serialRead(*serial);
    }
}

} // namespace vz::gut
