/*
 * Lays out the rows of GatesStore::onSite as a printable page from the top down: heading, total,
 * column heads, then the rows. A running `y` carries the position from block to block, so a change
 * to one moves what lies below it. The row height comes last, from the space left over.
 */
#include "gates/on_site_page.h"
#include "data/result_model.h"

#include <algorithm>

namespace vz::gates {

// `compiledAt` is only printed and filters nothing, so it has to be the moment the rows were
// queried for.
Page onSitePage(const ResultModel &rows, const QDateTime &compiledAt)
{
    Page page;
    const QSizeF paper = page.sizeUnits();
    const double margin = 38, left = margin, right = paper.width() - margin, width = right - left;
    double y = margin;

    page.addText({left, y, width / 2, 16}, QStringLiteral("Kovarét-ZB Kft."),
                 TextStyle{.pointSize = 8, .italic = true});
    page.addText({left + width / 2, y, width / 2, 16},
                 QStringLiteral("Összeállítva: %1").arg(compiledAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
                 TextStyle{.pointSize = 8}.aligned(HAlign::Right));
    y += 20;
    page.addText({left, y, width, 30}, onsitetexts::title,
                 TextStyle{.pointSize = 16, .bold = true}.aligned(HAlign::Centre));
    y += 34;
    page.addText({left, y, width, 18}, QStringLiteral("Összesen: %1").arg(rows.rowCount()),
                 TextStyle{.pointSize = 11, .bold = true}.aligned(HAlign::Centre));
    y += 24;
    page.addHorizontalRule(left, right, y, 1.5);
    y += 6;

    // Columns: gate, date, name or plate, arrival, a departure still ahead, the note of a stay
    // over a day.
    constexpr int columnCount = 6;
    // The name column takes what the others leave: the usable width less 250 before it, 100 for
    // the two times, 130 for the note and 4 as a gap.
    const double noteWidth = 130, timeWidth = 50;
    const double nameLeft = left + 250, noteLeft = right - noteWidth;
    const double cx[] = {left, left + 160, nameLeft, noteLeft - 2 * timeWidth, noteLeft - timeWidth, noteLeft};
    const double cw[] = {156, 86, noteLeft - 2 * timeWidth - nameLeft - 4, timeWidth - 4, timeWidth - 4, noteWidth};
    const QString heads[] = {QStringLiteral("Kapu"),    QStringLiteral("Dátum"),   QStringLiteral("Név / rendszám"),
                             QStringLiteral("Érkezés"), QStringLiteral("Távozik"), QStringLiteral("Megjegyzés")};
    page.addBand({left, y, width, 20});
    for (int c = 0; c < columnCount; ++c)
        page.addText({cx[c] + 2, y, cw[c], 20}, heads[c],
                     TextStyle{.pointSize = 9, .bold = true}.aligned(HAlign::Left, VAlign::Middle));
    y += 24;

    const int n = rows.rowCount();
    // Leaves before the row height is worked out, which divides by the row count.
    if (n == 0) {
        page.addText({left, y + 10, width, 20}, onsitetexts::nobody,
                     TextStyle{.pointSize = 11}.aligned(HAlign::Centre));
        return page;
    }
    const double bottom = paper.height() - margin;
    // With 900 units left, up to 45 rows keep the full 20; 90 rows get 10 each.
    const double rowHeight = std::min(20.0, (bottom - y) / n);
    // Type about two thirds of the row height, never above 10 points.
    const double points = std::min(10.0, rowHeight * 0.68 * 72.0 / kUnitsPerInch);
    // Same order as `cx`, `cw` and `heads`, which are read with the same index.
    const char *columns[] = {"kapu", "datum", "megnevezes", "erkezes", "tavozas", "megjegyzes"};
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < columnCount; ++c)
            page.addText({cx[c] + 2, y, cw[c], rowHeight}, rows.text(r, QString::fromLatin1(columns[c])),
                         TextStyle{.pointSize = points}.aligned(HAlign::Left, VAlign::Middle));
        y += rowHeight;
        // Very low rows go without a rule: with 900 units left, from 113 rows on.
        if (rowHeight >= 8)
            page.addHorizontalRule(left, right, y, 0.5).lineColor = QColor(0xb0, 0xb0, 0xb0);
    }
    return page;
}

} // namespace vz::gates
