#include "ui/cell_text_width.h"
#include "data/convert.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <memory>

namespace vz {

int CellTextWidth::operator()(const QVariant &value) const
{
    // A text is measured in place; other values as the grid writes them.
    if (value.typeId() == QMetaType::QString && !value.isNull())
        return (*this)(*static_cast<const QString *>(value.constData()));
    return (*this)(displayText(value));
}

namespace {

bool printableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7F;
}

// Whether every digit of `font` is as wide as '0', beside every printable ASCII character on
// either side too (no kerning pair involves a digit): then a printable ASCII text is exactly as
// wide as the same text with each digit written as '0'. True of the grids' fonts (tabular figures,
// so numbers line up); a font that fails it has each text measured as it stands.
bool digitsInterchangeable(const QFont &font)
{
    const QFontMetricsF fm(font);
    const auto same = [&](const QString &a, const QString &b) {
        return fm.horizontalAdvance(a) == fm.horizontalAdvance(b);
    };
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        const QChar digit(d);
        if (!same(QString(digit), QStringLiteral("0")))
            return false;
        for (char16_t x = 0x20; x < 0x7F; ++x)
            if (!same(QString(digit) + QChar(x), QChar(u'0') + QString(QChar(x))) ||
                !same(QString(QChar(x)) + digit, QString(QChar(x)) + QChar(u'0')))
                return false;
    }
    return true;
}

// The widths this thread has measured in one font: the values of a grid repeat from one fill to
// the next (dates, suppliers), and a reload measures only what is new. Where digits are
// interchangeable, a text with digits is kept by its form with '0' for every digit, so a column of
// numbers or serials is measured a handful of times however many distinct values it has.
// Emptied when it holds maxKept forms.
class KeptWidths {
public:
    static constexpr qsizetype maxKept = 65536;

    void use(const QFont &font)
    {
        if (m_width && m_font == font)
            return;
        m_width = std::make_unique<CellTextWidth>(font);
        m_font = font;
        m_digitsAlike = digitsInterchangeable(font);
        m_kept.clear();
        m_lastForm.clear();
    }

    int of(const QVariant &value)
    {
        if (value.typeId() == QMetaType::QString && !value.isNull()) // read in place
            return of(*static_cast<const QString *>(value.constData()));
        if (m_digitsAlike && !value.isNull()) {
            switch (value.typeId()) { // an integer's form, written without its text
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::LongLong:
                return ofForm(integerForm(value.toLongLong() < 0,
                                          value.toLongLong() < 0 ? 0 - quint64(value.toLongLong())
                                                                 : quint64(value.toLongLong())));
            case QMetaType::UInt:
            case QMetaType::UShort:
            case QMetaType::ULongLong:
                return ofForm(integerForm(false, value.toULongLong()));
            default:
                break;
            }
        }
        return of(displayText(value));
    }

private:
    int of(const QString &text)
    {
        if (!m_digitsAlike)
            return kept(text);
        if (sameFormAsLast(text)) // a column's values come in runs of one form
            return m_lastWidth;
        return formOf(text) ? ofForm(m_form) : kept(text);
    }

    // The width of the form in m_form, which then becomes the last form.
    int ofForm(const QString &form)
    {
        if (form != m_lastForm) {
            m_lastWidth = kept(form);
            m_form.swap(m_lastForm); // the buffers are reused from text to text
        }
        return m_lastWidth;
    }

    int kept(const QString &key)
    {
        if (const auto it = m_kept.constFind(key); it != m_kept.constEnd())
            return *it;
        if (m_kept.size() >= maxKept)
            m_kept.clear();
        const int w = (*m_width)(key);
        m_kept.insert(key, w);
        return w;
    }

    // Whether the text, its digits read as '0', is the last form (printable ASCII with a digit).
    bool sameFormAsLast(const QString &text) const
    {
        const qsizetype n = text.size();
        if (n == 0 || n != m_lastForm.size())
            return false;
        const QChar *in = text.constData();
        const QChar *last = m_lastForm.constData();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = in[i].unicode();
            if ((c >= u'0' && c <= u'9' ? u'0' : c) != last[i].unicode())
                return false;
        }
        return true;
    }

    // Writes the text with each digit as '0' into m_form: false when it is not printable ASCII or
    // has no digit (it is then measured as it stands).
    bool formOf(const QString &text)
    {
        m_form.resize(text.size());
        QChar *out = m_form.data();
        bool digits = false;
        for (const QChar c : text) {
            if (!printableAscii(c))
                return false;
            const bool digit = c.unicode() >= u'0' && c.unicode() <= u'9';
            digits = digits || digit;
            *out++ = digit ? QChar(u'0') : c;
        }
        return digits;
    }

    // The form of an integer's text (vz::displayText writes it as QString::number does).
    const QString &integerForm(bool negative, quint64 magnitude)
    {
        qsizetype digits = 1;
        for (; magnitude >= 10; magnitude /= 10)
            ++digits;
        m_form.resize(digits + (negative ? 1 : 0));
        QChar *out = m_form.data();
        if (negative)
            *out++ = u'-';
        for (qsizetype i = 0; i < digits; ++i)
            *out++ = u'0';
        return m_form;
    }

    QFont m_font;
    std::unique_ptr<CellTextWidth> m_width;
    bool m_digitsAlike = false;
    QHash<QString, int> m_kept;
    QString m_form; // the form being looked up
    QString m_lastForm; // the form looked up last, and its width
    int m_lastWidth = 0;
};

} // namespace

std::vector<int> widestValues(const QFont &font, const std::vector<std::deque<QVariant>> &values)
{
    thread_local KeptWidths kept;
    kept.use(font);
    std::vector<int> widest(values.size(), 0);
    for (size_t c = 0; c < values.size(); ++c)
        for (const QVariant &v : values[c])
            widest[c] = std::max(widest[c], kept.of(v));
    return widest;
}

} // namespace vz
