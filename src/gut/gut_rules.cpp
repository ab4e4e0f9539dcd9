/*
 * Turns batch fields into serials, states and label text, and reads a serial back out of scanned
 * label text. The functions keep no changing state between calls. qrText() writes with the same
 * label constants that labelSerial() and isOtherLabelLine() search for, so changing a label alters
 * writing and reading together, and text from labels printed earlier may no longer be recognised.
 */
#include "gut/gut_rules.h"

#include <QRegularExpression>

namespace vz::gut {

QStringList contents()
{
    return {QStringLiteral("bélháj"),          QStringLiteral("bőrke"),           QStringLiteral("csont"),
            QStringLiteral("fagyasztott máj"), QStringLiteral("forg. vékonybél"), QStringLiteral("gyomor"),
            QStringLiteral("húgyhólyag"),      QStringLiteral("kuláré"),          QStringLiteral("nachenden"),
            QStringLiteral("vékonybél"),       QStringLiteral("vakbél"),          QStringLiteral("vastagbél"),
            QStringLiteral("vastagbél eleje")};
}

QStringList containers()
{
    return {QStringLiteral("láda"), QStringLiteral("rekesz"), QStringLiteral("hordó"), QStringLiteral("kád")};
}

QStringList manufacturers()
{
    return {ownManufacturer, foreignManufacturer};
}

QString yearSuffix(const QString &issueDate)
{
    return issueDate.mid(2, 2);
}

// Number "15" with issue date "2021-03-04" gives "15/21". The number is joined as passed, so
// blanks must be trimmed before the call.
QString batchSerial(const QString &number, const QString &issueDate)
{
    return number + QLatin1Char('/') + yearSuffix(issueDate);
}

QString workersText(const QString &box)
{
    QString text = box.trimmed();
    // One trailing comma is dropped, together with the blanks before it; "Anna,," therefore
    // becomes "Anna,".
    if (text.endsWith(QLatin1Char(',')))
        text = text.left(text.size() - 1).trimmed();
    return text;
}

QDate defaultConsumableUntil(const QDate &closed)
{
    // QDate::addYears already turns 29 February into 28 February of a common year.
    return closed.addYears(1);
}

bool isValidDateText(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern forces the digit counts and dashes; fromString() then rejects days that do not
    // exist, such as 2021-02-30.
    return shape.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

BatchState batchState(const QString &lezarva, const QString &kidatum)
{
    // The close date is tested first, so a batch without one counts as open whatever its delivery
    // date holds.
    if (lezarva.trimmed().isEmpty())
        return BatchState::Open;
    return kidatum.trimmed().isEmpty() ? BatchState::InStock : BatchState::Delivered;
}

namespace {

// The lines of the QR text: its first line, then the label of each line that carries a value.
const QString qrHeader = QStringLiteral("Kovaret-ZB Kft");
const QString qrSerialLabel = QStringLiteral("Kod: ");
const QStringList qrValueLabels = {QStringLiteral("Tartalom: "),         QStringLiteral("Tarolo: "),
                                   QStringLiteral("Megkezdes datuma: "), QStringLiteral("Lezaras datuma: "),
                                   QStringLiteral("Fogyaszthato: "),     QStringLiteral("Vagasi napok: "),
                                   QStringLiteral("Mennyiség: ")};

} // namespace

QString qrText(const BatchLabelData &l)
{
    // Same order and count as qrValueLabels, because the loop pairs the two by index; a label
    // added there needs its value here.
    const QString values[] = {l.tartalom, l.tarolo, l.kdatum, l.lezarva, l.fogyaszthato, l.napok, l.db};
    QStringList lines = {qrHeader, qrSerialLabel + l.sorszam};
    for (int i = 0; i < qrValueLabels.size(); ++i)
        lines << qrValueLabels[i] + values[i];
    return lines.join(QStringLiteral("\r\n"));
}

std::optional<QString> labelSerial(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    // The label is searched without its trailing blank, so "Kod:15/21" is found as well as "Kod:
    // 15/21".
    const QString label = qrSerialLabel.trimmed();
    for (const QString &line : text.split(breaks)) {
        const qsizetype at = line.indexOf(label);
        if (at < 0)
            continue;
        // A scanner that types no line breaks runs the next line on: the serial ends there.
        QString serial = line.mid(at + label.size());
        // "Kod: 15/21Tartalom: gyomor" is cut to "15/21". Testing every label leaves the text
        // before the earliest one, whichever lines ran on.
        for (const QString &next : qrValueLabels)
            if (const qsizetype end = serial.indexOf(next.trimmed()); end >= 0)
                serial.truncate(end);
        serial = serial.trimmed();
        if (!serial.isEmpty())
            return serial;
    }
    return std::nullopt;
}

bool isOtherLabelLine(const QString &line)
{
    if (line.contains(qrHeader))
        return true;
    for (const QString &label : qrValueLabels)
        if (line.contains(label.trimmed()))
            return true;
    return line.contains(QStringLiteral("Mennyiseg:"));
}

} // namespace vz::gut
