#pragma once
// Rules of gut processing that need no database: batch serials, the responsible-workers text, the
// default consumable-until date, the dates of a foreign batch, the state of a batch and the text
// of the label's QR code.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz::gut {

// The manufacturers of the "Gyártó:" list: the plant itself and the foreign manufacturer.
inline const QString ownManufacturer = QStringLiteral("Kovarét-ZB Kft.");
inline const QString foreignManufacturer = QStringLiteral("Dalmora s.r.o.");
inline const QString ownManufacturerId = QStringLiteral("K-ZB1");
// What an untouched "####-##-##" date mask holds.
inline const QString emptyDateMask = QStringLiteral("    -  -  ");

QStringList contents(); // "Tartalom:", in list order; default "gyomor"
QStringList containers(); // "Tároló eszköz:", in list order; default "láda"
QStringList manufacturers(); // "Gyártó:", own first

// The year suffix of a serial: characters 3 and 4 of the stored issue date ("2020-12-31" -> "20").
QString yearSuffix(const QString &issueDate);
// The serial of a batch: the counter value (or the number typed instead), "/" and the suffix.
QString batchSerial(const QString &number, const QString &issueDate);

// The responsible workers as stored: the box's text trimmed, without the trailing ", " the add
// button leaves behind ("Anna, Béla, " -> "Anna, Béla"); a name typed by hand stays whole.
QString workersText(const QString &box);

// The default consumable-until date of a close on `closed`: one year later, 29 February becoming
// 28 February.
QDate defaultConsumableUntil(const QDate &closed);

// Whether a typed "YYYY-MM-DD" text is a real calendar date (a foreign batch's production day and
// shelf-life date must be).
bool isValidDateText(const QString &text);

// A batch's state follows from its close date and delivery date alone.
enum class BatchState {
    Open, // not closed
    InStock, // closed, not delivered
    Delivered
};
BatchState batchState(const QString &lezarva, const QString &kidatum);

// What the label and its QR code show of one batch, all values as stored.
struct BatchLabelData {
    QString sorszam; // serial
    QString tartalom; // content
    QString tarolo; // container kind
    QString kdatum; // issue date
    QString lezarva; // close date
    QString fogyaszthato; // consumable-until date
    QString napok; // the slaughter days, oldest first, joined by ", "
    QString db; // quantity as typed
};

// The nine lines of the QR code joined by CR LF, no line break after the last.
QString qrText(const BatchLabelData &label);

// The serial a label's QR text names: what follows "Kod: " on its line, blanks trimmed (the text
// pasted whole, or the one line a scanner typed, also after what the field held before). Nothing
// when the text has no such line.
std::optional<QString> labelSerial(const QString &text);
// Whether a line typed into a field holds a line of a label's QR text other than its "Kod: " line
// (the quantity's line also without its accent, as some scanners type it).
bool isOtherLabelLine(const QString &line);

} // namespace vz::gut
