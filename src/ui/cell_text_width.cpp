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
    const auto same = [&](const QString &a, const QString &b) { return fm.horizontalAdvance(a) == fm.horizontalAdvance(b); };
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
    int of(const QFont &font, const QString &text)
    {
        if (!m_width || m_font != font) {
            m_width = std::make_unique<CellTextWidth>(font);
            m_font = font;
            m_digitsAlike = digitsInterchangeable(font);
            m_kept.clear();
        }
        const QString &key = m_digitsAlike ? form(text) : text;
        if (const auto it = m_kept.constFind(key); it != m_kept.constEnd())
            return *it;
        if (m_kept.size() >= maxKept)
            m_kept.clear();
        const int w = (*m_width)(key);
        m_kept.insert(key, w);
        return w;
    }

private:
    // The text with each digit written as '0' when it is printable ASCII, else the text itself.
    const QString &form(const QString &text)
    {
        m_form.resize(text.size()); // the buffer is reused from text to text
        QChar *out = m_form.data();
        bool digits = false;
        for (const QChar c : text) {
            if (!printableAscii(c))
                return text;
            const bool digit = c.unicode() >= u'0' && c.unicode() <= u'9';
            digits = digits || digit;
            *out++ = digit ? QChar(u'0') : c;
        }
        return digits ? m_form : text;
    }

    QFont m_font;
    std::unique_ptr<CellTextWidth> m_width;
    bool m_digitsAlike = false;
    QHash<QString, int> m_kept;
    QString m_form;
};

} // namespace

std::vector<int> widestValues(const QFont &font, const std::vector<std::deque<QVariant>> &values)
{
    thread_local KeptWidths kept;
    std::vector<int> widest(values.size(), 0);
    for (size_t c = 0; c < values.size(); ++c)
        for (const QVariant &v : values[c]) {
            const bool isText = v.typeId() == QMetaType::QString && !v.isNull();
            widest[c] = std::max(widest[c], kept.of(font, isText ? *static_cast<const QString *>(v.constData()) : displayText(v)));
        }
    return widest;
}

} // namespace vz
