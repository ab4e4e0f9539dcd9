#pragma once
// The display width of grid cells in a font, as QFontMetrics::horizontalAdvance gives it: of a
// text, of a value as the grid shows it (vz::displayText), and the widest of a column's values.
// Laying a text out costs a microsecond or two, and a large result has hundreds of thousands of
// distinct serials and numbers: widestValues() keeps, per thread, the widths it has measured, by a
// form that leaves the digits out where the font draws them alike (see cell_text_width.cpp).
#include "data/background_fill.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QVariant>
#include <deque>
#include <vector>

namespace vz {

class CellTextWidth {
public:
    explicit CellTextWidth(const QFont &font) : m_metrics(font) {}
    int operator()(const QString &text) const { return m_metrics.horizontalAdvance(text); }
    int operator()(const QVariant &value) const;

private:
    QFontMetrics m_metrics;
};

// Per column, the widest display width of `values` in `font` (BackgroundFill::setWidestValues,
// on a fill's thread; DataGrid::fitColumns, on the user interface thread).
std::vector<int> widestValues(const QFont &font, const std::vector<std::deque<QVariant>> &values);

} // namespace vz
