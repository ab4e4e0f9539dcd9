/*
 * Computes the texts and dates of a batch from its arguments alone, without a database or any
 * stored state, so the functions can be called in any order. The store builds serials with
 * batchSerial, which relies on yearSuffix for the part after the slash.
 */
#include "gut/gut_rules.h"

#include <QRegularExpression>

namespace vz::gut {

QStringList contents()
{
    // The default "gyomor" is the sixth entry, so selecting index 0 would give "bélháj" instead.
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
    // Counts characters and does not parse the date: a text of three characters gives one digit, a
    // shorter one an empty suffix.
    return issueDate.mid(2, 2);
}

QString batchSerial(const QString &number, const QString &issueDate)
{
    // Number "417" and issue date "2020-12-31" give "417/20". The number is not trimmed here, so
    // the caller has to do it.
    return number + QLatin1Char('/') + yearSuffix(issueDate);
}

QString workersText(const QString &box)
{
    QString text = box.trimmed();
    // Only one comma is dropped, and the second trim removes a space before it: "Anna ," becomes
    // "Anna".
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
    // Both tests are needed: the untouched mask fails the shape, while "2023-02-30" passes it and
    // fails as a calendar date.
    return shape.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

BatchState batchState(const QString &lezarva, const QString &kidatum)
{
    // The close date decides first, so a batch without one is open even if it has a delivery date.
    if (lezarva.trimmed().isEmpty())
        return BatchState::Open;
    return kidatum.trimmed().isEmpty() ? BatchState::InStock : BatchState::Delivered;
}

QString qrText(const BatchLabelData &l)
{
    const QStringList lines = {QStringLiteral("Kovaret-ZB Kft"),
                               QStringLiteral("Kod: ") + l.sorszam,
                               QStringLiteral("Tartalom: ") + l.tartalom,
                               QStringLiteral("Tarolo: ") + l.tarolo,
                               QStringLiteral("Megkezdes datuma: ") + l.kdatum,
                               QStringLiteral("Lezaras datuma: ") + l.lezarva,
                               QStringLiteral("Fogyaszthato: ") + l.fogyaszthato,
                               QStringLiteral("Vagasi napok: ") + l.napok,
                               QStringLiteral("Mennyiség: ") + l.db};
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace vz::gut
