// Whole numbers, decimals and dates typed by users or read from files: the strict conversions
// either give the number the text spells or refuse it with the Hungarian message naming the text.
#include "data/convert.h"
#include "data/errors.h"
#include "fuzz_support.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));

void checkWholeNumbers(const QString &text)
{
    const QString refusal = QStringLiteral("„%1” nem érvényes egész szám.").arg(text);
    const bool looksWhole = wholeNumber.match(text).hasMatch();
    bool ok64 = false;
    const qint64 expected64 = text.trimmed().toLongLong(&ok64);
    try {
        const qint64 v = vz::toInt64(text);
        fuzz::check(looksWhole && ok64 && v == expected64, "toInt64 accepted a text that is no whole number", text);
    } catch (const vz::ConversionError &e) {
        fuzz::check(!(looksWhole && ok64), "toInt64 refused a whole number", text);
        fuzz::check(e.text() == refusal, "toInt64 refusal message", e.text());
    }
    try {
        const int v = vz::toInt(text);
        fuzz::check(looksWhole && ok64 && v == expected64, "toInt accepted a text that is no whole number", text);
    } catch (const vz::ConversionError &e) {
        fuzz::check(!(looksWhole && ok64 && expected64 >= std::numeric_limits<int>::min() &&
                      expected64 <= std::numeric_limits<int>::max()),
                    "toInt refused a whole number in range", text);
        fuzz::check(e.text() == refusal, "toInt refusal message", e.text());
    }
}

void checkDecimals(const QString &text)
{
    try {
        const double v = vz::toDouble(text);
        fuzz::check(std::isfinite(v), "toDouble gave a value that is not finite", text);
        // What the grids show of it reads back as (nearly) the same number, never in exponent form.
        const QString shown = vz::displayText(QVariant(v));
        fuzz::check(!shown.contains(QLatin1Char('e')) && !shown.contains(QLatin1Char('E')),
                    "displayText wrote an exponent", shown);
        const double back = vz::toDouble(shown);
        fuzz::check(std::fabs(back - v) <= 1e-6 * std::max(1.0, std::fabs(v)), "displayText changed the value",
                    text + QStringLiteral(" -> ") + shown);
    } catch (const vz::ConversionError &e) {
        fuzz::check(e.text() == QStringLiteral("„%1” nem érvényes szám.").arg(text), "toDouble refusal message",
                    e.text());
    }
}

void checkDates(const QString &text)
{
    const QDate d = vz::dateFromText(text);
    if (d.isValid())
        fuzz::check(vz::dateText(d) == text, "a stored date text that does not read back the same", text);
    // The short-date form is rearranged by position only; it never reads outside the text.
    const QString stored = vz::shortDateToStored(text);
    fuzz::check(stored.isEmpty() || stored.size() == 10, "shortDateToStored length", stored);
    fuzz::check(vz::periodParam(text) == text + QLatin1Char('%'), "periodParam", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return -1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkWholeNumbers(text);
    checkDecimals(text);
    checkDates(text);
    return 0;
}
