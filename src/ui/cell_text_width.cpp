#include "ui/cell_text_width.h"

#include <QFontMetricsF>
#include <mutex>

namespace vz {

namespace {

// Widths are kept in two generations of at most this many each, so columns of distinct names do
// not grow the tables without end: when the newer one is full it becomes the older one (the
// oldest is dropped), and a width found in the older one is kept in the newer one again. A
// measurer that has met a large result (tens of thousands of names) thus still keeps the texts
// of the grids it measures every day.
constexpr qsizetype kMaxKept = 16384;

bool printableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7F;
}

bool checkDigits(const QFont &font)
{
    // Widths in the font's own fixed-point units (as qreal): equal means equal, not close.
    const QFontMetricsF fm(font);
    const qreal zero = fm.horizontalAdvance(QStringLiteral("0"));
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QString(QChar(d))) != zero)
            return false;
    // Kerning works on neighbouring pairs: when each digit beside each character is as wide as
    // '0' beside it, digits can be changed to '0' one at a time without changing a text's width.
    const auto sameAsZero = [&](QChar a, QChar b, QChar zeroA, QChar zeroB) {
        const QChar pair[2] = {a, b};
        const QChar zeroPair[2] = {zeroA, zeroB};
        return fm.horizontalAdvance(QString(pair, 2)) == fm.horizontalAdvance(QString(zeroPair, 2));
    };
    const QChar z(u'0');
    for (char16_t x = 0x20; x < 0x7F; ++x)
        for (char16_t d = u'1'; d <= u'9'; ++d)
            if (!sameAsZero(QChar(d), QChar(x), z, QChar(x)) || !sameAsZero(QChar(x), QChar(d), QChar(x), z))
                return false;
    return true;
}

} // namespace

bool CellTextWidth::digitsInterchangeable(const QFont &font)
{
    static std::mutex mutex;
    static QHash<QString, bool> known;
    const QString key = font.key();
    {
        std::lock_guard lock(mutex);
        if (auto it = known.constFind(key); it != known.constEnd())
            return *it;
    }
    const bool ok = checkDigits(font); // outside the lock: two threads may both check once
    std::lock_guard lock(mutex);
    known.insert(key, ok);
    return ok;
}

CellTextWidth::CellTextWidth(const QFont &font) : m_metrics(font), m_digitsInterchangeable(digitsInterchangeable(font))
{}

int CellTextWidth::operator()(const QString &text)
{
    // The key: the digit-free form where digits may be exchanged (a printable ASCII text with a
    // digit in it), otherwise the text itself.
    const QString *key = &text;
    if (m_digitsInterchangeable) {
        // A column's values often come in runs of one form (dates, serials, amounts): the text is
        // first read against the form looked up last, writing nothing. That form is printable
        // ASCII with a '0' in it, so a text that matches it has a digit where it has a '0' and is
        // printable ASCII too.
        if (const qsizetype n = text.size(); n == m_lastForm.size() && n > 0) {
            const QChar *in = text.constData();
            const QChar *last = m_lastForm.constData();
            qsizetype i = 0;
            for (char16_t c; i < n; ++i) {
                c = in[i].unicode();
                if ((c >= u'0' && c <= u'9' ? u'0' : c) != last[i].unicode())
                    break;
            }
            if (i == n)
                return m_lastWidth;
        }
        // Another form: written while the text is checked.
        m_form.resize(text.size());
        QChar *out = m_form.data();
        bool byForm = true;
        bool digits = false;
        for (QChar c : text) {
            if (!printableAscii(c)) {
                byForm = false;
                break;
            }
            const bool digit = c.isDigit();
            digits = digits || digit;
            *out++ = digit ? QChar(u'0') : c;
        }
        if (byForm && digits)
            key = &m_form;
    }
    int width = 0;
    if (auto it = m_known.constFind(*key); it != m_known.constEnd()) {
        width = *it;
    } else {
        const auto older = m_older.constFind(*key);
        if (older != m_older.constEnd()) {
            width = *older;
        } else {
            width = m_metrics.horizontalAdvance(*key);
            ++m_laidOut;
        }
        if (m_known.size() >= kMaxKept) {
            m_older = std::move(m_known);
            m_known = {};
        }
        m_known.insert(*key, width);
    }
    if (key == &m_form) {
        m_form.swap(m_lastForm);
        m_lastWidth = width;
    }
    return width;
}

} // namespace vz
