/*
 * Turns head counts, dates, list choices and query rows into the texts, template names, chart bars
 * and sums of the slaughter screens. Apart from the countdown object and a locale created once,
 * nothing is kept between calls. Charts run through statisticsBars, which chooses days or months,
 * into headCountBars, which groups and orders the rows. Sums run through serverSum, which hands
 * each text cell to serverNumber so that the result follows the server's reading of numbers.
 */
#include "slaughter/slaughter_rules.h"
#include "data/convert.h"
#include "data/result_model.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace vz::slaughter {

// Only the trimmed length is tested, not whether the character is a digit, so a pen "12" gives
// false just as "3,4" does.
bool copiesPen(const QString &szallas)
{
    return trimBlanksAndControls(szallas).size() == 1;
}

QString countBelowOneMessage()
{
    return QStringLiteral("A kiadott darabszám legalább 1 legyen!");
}

QString noDeliverySelectedMessage()
{
    return QStringLiteral("Előbb válasszon egy szállítást a listából!");
}

QString overCountQuestion(int received, int handedOver, int count)
{
    return QStringLiteral("A megadott darabszám több, mint a még kiadható mennyiség!\n"
                          "Beérkezett: %1, eddig kiadott: %2, most kiadandó: %3.\n"
                          "Biztosan rögzíti?")
        .arg(received)
        .arg(handedOver)
        .arg(count);
}

// The count appears as it was typed, while the sum uses the converted number, so both arguments
// must come from the same input.
QString overPostingMessage(int handedOver, const QString &typedCount, int count, int received)
{
    return QStringLiteral("A kiírás több, mint amennyi beérkezett: %1 + %2 = %3 Beérkezett: %4")
        .arg(handedOver)
        .arg(typedCount)
        .arg(handedOver + count)
        .arg(received);
}

QString workstationDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy. MM. dd.")) : QString();
}

// The text is built before the decrement. From 120 the first tick shows "120 mp" and the 121st
// shows "0 mp"; that one takes m_left to -1, sets reload and puts 120 back, so the following tick
// shows "120 mp" again.
RefreshCountdown::Step RefreshCountdown::tick()
{
    Step step;
    step.shown = QStringLiteral("%1 mp").arg(m_left);
    --m_left;
    if (m_left < 0) {
        step.reload = true;
        m_left = startSeconds;
    }
    return step;
}

QString listTemplate(ListGroup group, bool optionTicked)
{
    switch (group) {
    case ListGroup::Daily:
        return optionTicked ? QStringLiteral("orvosinapivagas.lrf") : QStringLiteral("napivagas.lrf");
    case ListGroup::Monthly:
        return optionTicked ? QStringLiteral("haviosszvagas.lrf") : QStringLiteral("havitetelesvagas.lrf");
    case ListGroup::Yearly:
        return optionTicked ? QStringLiteral("evesosszvagas.lrf") : QStringLiteral("evesteteles.lrf");
    // The option has no effect on this group.
    case ListGroup::YearlyPerDay:
        return QStringLiteral("evesnaponta.lrf");
    }
    return QString();
}

QStringList listYears(int currentYear)
{
    constexpr int firstYear = 2018;
    QStringList years;
    for (int y = firstYear; y <= std::max(firstYear, currentYear); ++y)
        years << QString::number(y);
    return years;
}

namespace {
int columnTitled(const QAbstractItemModel &model, const QString &title)
{
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString().compare(title, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}
QString cellText(const QAbstractItemModel &model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}
} // namespace

// Both maps are filled in a single pass, because only the last row settles whether every key is a
// number. One key that is not a number puts the whole chart in text order, where "10" comes before
// "2". The ascending order of the bars comes from QMap, which iterates by key.
QList<HeadCountBar> headCountBars(const QAbstractItemModel &model, const QString &keyColumn, const QString &countColumn,
                                  int keyLength)
{
    const int k = columnTitled(model, keyColumn);
    const int c = columnTitled(model, countColumn);
    QList<HeadCountBar> bars;
    if (k < 0 || c < 0)
        return bars;
    // Numeric keys (month numbers) sort as numbers, text keys (dates) as text.
    QMap<QString, double> byText;
    QMap<qint64, double> byNumber;
    QMap<qint64, QString> numberLabels;
    bool allNumbers = true;
    for (int r = 0; r < model.rowCount(); ++r) {
        QString key = cellText(model, r, k);
        if (keyLength > 0)
            key = key.left(keyLength);
        bool ok = false;
        const double n = cellText(model, r, c).trimmed().toDouble(&ok);
        const double add = ok ? n : 0.0;
        // A count that is not a number adds 0 but still creates its key, so that key gets a bar.
        byText[key] += add;
        bool numeric = false;
        const qint64 kn = key.toLongLong(&numeric);
        if (numeric) {
            byNumber[kn] += add;
            // Keys such as "06" and "6" share the number 6, and the text of the later row becomes
            // the label.
            numberLabels[kn] = key;
        } else {
            allNumbers = false;
        }
    }
    if (allNumbers && !byNumber.isEmpty()) {
        for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it)
            bars.append({numberLabels.value(it.key()), it.value()});
    } else {
        for (auto it = byText.cbegin(); it != byText.cend(); ++it)
            bars.append({it.key(), it.value()});
    }
    return bars;
}

QList<HeadCountBar> statisticsBars(const QAbstractItemModel &model, int maxDays)
{
    const int d = columnTitled(model, QStringLiteral("datum"));
    QSet<QString> days;
    // Without a "datum" column the loop does not run, and headCountBars then returns no bars.
    for (int r = 0; d >= 0 && r < model.rowCount(); ++r)
        days.insert(cellText(model, r, d));
    // Seven characters cut "2023-06-20" to "2023-06". With the default limit, 31 distinct days
    // still give daily bars and 32 give monthly ones.
    const int keyLength = days.size() > maxDays ? 7 : 0;
    return headCountBars(model, QStringLiteral("datum"), QStringLiteral("db"), keyLength);
}

namespace {
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
// Blanks the server skips before a number: space, tab, line feed, vertical tab, form feed, return.
bool isLeadingBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
// Text to double in the "C" locale whatever the process locale is, correctly rounded.
double parseCNumber(const std::string &number)
{
    // Created on the first call and reused by later ones. Under a locale with a decimal comma,
    // plain strtod would stop at the point and read "3.5" as 3.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.c_str(), nullptr, cLocale);
}
} // namespace

// Copies only the accepted characters and converts that copy, so forms strtod would take by itself
// never reach it: "0x10" is cut to "0", and "inf" has no digit and gives 0.
double serverNumber(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isLeadingBlank(text[i]))
        ++i;
    std::string number;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        number += char(text[i++].unicode());
    // Shared by the whole and the fractional part, so ".5" and "5." are numbers while "-" and "."
    // give 0.
    bool anyDigit = false;
    for (; i < n && isDigit(text[i]); ++i, anyDigit = true)
        number += char(text[i].unicode());
    if (i < n && text[i] == u'.') {
        number += '.';
        for (++i; i < n && isDigit(text[i]); ++i, anyDigit = true)
            number += char(text[i].unicode());
    }
    if (!anyDigit)
        return 0.0;
    // An exponent counts only with at least one digit after its optional sign ("1e" and "1e+" read as 1).
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            exponent += char(text[j++].unicode());
        if (j < n && isDigit(text[j])) {
            for (; j < n && isDigit(text[j]); ++j)
                exponent += char(text[j].unicode());
            number += exponent;
        }
    }
    const double value = parseCNumber(number);
    // Beyond the range of a double the server reads the largest finite value of that sign.
    if (std::isinf(value))
        return value > 0 ? DBL_MAX : -DBL_MAX;
    return value;
}

QVariant serverSum(const ResultModel &model, const QString &column)
{
    const int c = model.columnIndex(column);
    if (c < 0)
        return QVariant();
    // Tells a column holding only nulls, which gives a null result, from one whose values add up
    // to 0.
    bool any = false;
    double sum = 0.0;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QVariant v = model.value(r, c);
        if (v.isNull())
            continue;
        any = true;
        // QVariant's own conversion would turn a text such as "12abc" into 0, where serverNumber
        // gives 12.
        sum += v.typeId() == QMetaType::QString ? serverNumber(v.toString()) : v.toDouble();
    }
    if (!any)
        return QVariant();
    // A sum that leaves the range of a double comes back from the server as 0.
    return QVariant(std::isfinite(sum) ? sum : 0.0);
}

} // namespace vz::slaughter
