#pragma once
// The display width of a grid cell's text, as QFontMetrics::horizontalAdvance gives it, for
// measuring many texts: numbers, dates, serials and codes that differ only in their digits are
// measured once.
//
// In the fonts of a grid the ten digits are drawn equally wide and no pair kerning involves them
// (tabular figures, so numbers line up in columns). Where a font really behaves so (checked once
// per font and process: every digit beside every printable ASCII character, on either side, is as
// wide as '0' there), a printable ASCII text is as wide as the same text with every digit written
// as '0': that form is measured once and its width kept. Any other text, or any text in a font
// that fails the check, is measured as it stands. Either way the result equals
// QFontMetrics(font).horizontalAdvance(text).
//
// Every width measured is kept (the most recent ones up to a limit), by the text's digit-free form
// where that is exact and by the text itself otherwise, so a measurer kept across fits of a grid
// measures a text again only when it is new. Not shared between threads: each thread that
// measures makes its own.
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

namespace vz {

class CellTextWidth {
public:
    explicit CellTextWidth(const QFont &font);
    int operator()(const QString &text);

    // Whether digits of `font` are interchangeable as described above (cached per font).
    static bool digitsInterchangeable(const QFont &font);

    bool digitsAlike() const { return m_digitsInterchangeable; }
    // How many texts were laid out by the font so far (the rest came from the widths kept).
    qint64 laidOut() const { return m_laidOut; }

private:
    QFontMetrics m_metrics;
    bool m_digitsInterchangeable;
    QHash<QString, int> m_known; // by digit-free form, or by the text itself
    QHash<QString, int> m_older; // the generation before m_known filled up
    QString m_form; // the form being looked up (its buffer is reused)
    QString m_lastForm; // the form looked up last, and its width
    int m_lastWidth = 0;
    qint64 m_laidOut = 0;
};

} // namespace vz
