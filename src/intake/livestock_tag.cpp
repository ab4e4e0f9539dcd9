/*
 * Lays out the livestock tag as a single page and hands it to the printer. livestockTagPage puts a
 * frame on an empty page and works downwards with a TagBuilder, whose y position moves on with
 * each finished row. Texts that the builder's row methods cannot express are placed straight on
 * the page, at coordinates worked out from that position. Row heights are fixed, so a long value
 * has to fit its cell; it does not push later rows down.
 */
#include "intake/livestock_tag.h"
#include "print/print_output.h"
#include "ui/screen_context.h"

namespace vz::intake {

namespace {

// Used for the left edge and the top, and taken twice from the page height for the bottom. The
// frame runs from x = 38 to 38 + 718 = 756.
constexpr double kMargin = 38;
constexpr double kLeft = kMargin;
constexpr double kWidth = 718;
constexpr double kPad = 4;
// Cells start inside the frame's left border; their widths add up to the frame's inner width.
constexpr double kCellLeft = kLeft + 1;

TextStyle caption()
{
    return TextStyle::ofHeight(16);
}
TextStyle value()
{
    return TextStyle::ofHeight(20, true);
}

// Lays out the tag row by row; `y` is the top of the next row.
class TagBuilder {
public:
    // Holds a reference, so the page must outlive the builder; in livestockTagPage both are locals
    // and the page is created first.
    explicit TagBuilder(Page &page) : m_page(page) {}

    // Moves on as soon as a row method returns. Read it before the row when more text has to go
    // into that row, or subtract the row's height afterwards.
    double top() const { return m_y; }

    // Ends a row of the given height with a rule under it.
    void endRow(double height, bool ruleBelow = true)
    {
        // Advances first, so the rule lies on the edge shared with the next row: the 48 high title
        // row starting at 38 gets its rule at 86.
        m_y += height;
        if (ruleBelow)
            m_page.addHorizontalRule(kLeft, kLeft + kWidth, m_y);
    }

    // A grey band across the frame with a bold centred heading.
    void band(double height, const QString &text, double textHeight)
    {
        m_page.addBand(QRectF(kLeft, m_y, kWidth, height));
        m_page.addText(QRectF(kLeft, m_y, kWidth, height), text,
                       TextStyle::ofHeight(textHeight, true).aligned(HAlign::Centre, VAlign::Middle));
        endRow(height);
    }

    // Cells of the given widths: a caption on top, a value below; a rule right of every cell but
    // the last.
    void cells(double height, const std::vector<double> &widths, const QStringList &captions, const QStringList &values,
               const TextStyle &valueStyle = value())
    {
        double x = kCellLeft;
        for (size_t i = 0; i < widths.size(); ++i) {
            const double w = widths[i];
            // The caption takes 20 units from 4 below the row's top. The value starts at 26 and
            // gets height - 30, which leaves 4 free below it: 42 units in a row of 72.
            m_page.addText(QRectF(x + kPad, m_y + kPad, w - 2 * kPad, 20), captions.value(int(i)), caption());
            // QStringList::value gives an empty string past the end, so the lists may be shorter
            // than the widths. An empty value adds no text, which leaves the space to the caller.
            if (!values.value(int(i)).isEmpty())
                m_page.addText(QRectF(x + kPad, m_y + 26, w - 2 * kPad, height - 30), values.value(int(i)),
                               TextStyle(valueStyle).wrapped());
            if (i + 1 < widths.size())
                m_page.addVerticalRule(x + w, m_y, m_y + height);
            x += w;
        }
        endRow(height);
    }

    // Cells with one centred text each (the inspection table).
    void tableRow(double height, const std::vector<double> &widths, const QStringList &texts, const TextStyle &style)
    {
        double x = kCellLeft;
        for (size_t i = 0; i < widths.size(); ++i) {
            const double w = widths[i];
            // Missing texts leave a blank cell that still gets its rule, ready to be filled in by
            // hand.
            if (!texts.value(int(i)).isEmpty())
                m_page.addText(QRectF(x + kPad, m_y, w - 2 * kPad, height), texts.value(int(i)),
                               TextStyle(style).aligned(HAlign::Centre, VAlign::Middle).wrapped());
            if (i + 1 < widths.size())
                m_page.addVerticalRule(x + w, m_y, m_y + height);
            x += w;
        }
        endRow(height);
    }

private:
    Page &m_page;
    // Starts at the frame's top edge; endRow is the one place that changes it.
    double m_y = kMargin;
};

} // namespace

Page livestockTagPage(const intake::LivestockTag &tag)
{
    Page page;
    const double frameHeight = page.sizeUnits().height() - 2 * kMargin;
    page.addFrame(QRectF(kLeft, kMargin, kWidth, frameHeight));
    TagBuilder b(page);

    // 1: title band with the contract-slaughter marker at the right.
    {
        const double y = b.top();
        const double boxWidth = 172;
        page.addBand(QRectF(kLeft, y, kWidth, 48));
        page.addText(QRectF(kLeft, y, kWidth - boxWidth, 48), QStringLiteral("Élőállat átvételi BÁRCA"),
                     TextStyle::ofHeight(27).aligned(HAlign::Centre, VAlign::Middle));
        // The box at the right is ruled off on every tag, but stays blank unless the delivery is
        // contract slaughter.
        page.addVerticalRule(kLeft + kWidth - boxWidth, y, y + 48);
        if (tag.contractSlaughter)
            page.addText(QRectF(kLeft + kWidth - boxWidth, y, boxWidth, 48), QStringLiteral("BÉRVÁGÁS"),
                         TextStyle::ofHeight(20, true).withUnderline().aligned(HAlign::Centre, VAlign::Middle));
        b.endRow(48);
    }
    // 2: kind of animal and description.
    b.cells(56, {336, 380}, {QStringLiteral("Állat faja: "), QStringLiteral("Állatok leírása: ")},
            {QStringLiteral("SERTÉS"), QString()}, TextStyle::ofHeight(20, true).withItalic());
    // Placed separately because cells() applies one value style to the whole row and this text is
    // smaller. The row has already ended, so its 56 units are taken back and the value offset 26
    // added: 142 - 56 + 26 = 112.
    page.addText(QRectF(kCellLeft + 336 + kPad, b.top() - 56 + 26, 380 - 2 * kPad, 26), tag.description,
                 TextStyle::ofHeight(17, true).withItalic());
    // 3-5: supplier.
    b.band(40, QStringLiteral("Beszállító adatok"), 20);
    b.cells(72, {144, 572}, {QStringLiteral("Beszállító kódja: "), QStringLiteral("Beszállító neve: ")},
            {tag.supplierCode, tag.supplierName});
    b.cells(72, {440, 276}, {QStringLiteral("Beszállító címe: "), QStringLiteral("Integrátor: ")},
            {tag.locality, tag.integrator});
    // 6-8: shipment.
    b.band(40, QStringLiteral("Szállítmány adatok"), 20);
    {
        const double y = b.top();
        // The third value stays empty because day and hour share that cell, one at the left and
        // one at the right, which a single value cannot do. That is why y is saved before the
        // call.
        b.cells(79, {185, 176, 356},
                {tag.serialCaption, QStringLiteral("Orvosi igazolás:"), QStringLiteral("Érkezés ideje: ")},
                {tag.serial, tag.vetCertificate, QString()});
        // Left edge of the third cell, 39 + 185 + 176 = 400. It repeats the widths given to
        // cells() above, so change them together.
        const double x = kCellLeft + 185 + 176;
        page.addText(QRectF(x + kPad, y + 26, 356 / 2.0, 49), tag.arrivalDay, value());
        page.addText(QRectF(x + 356 / 2.0, y + 26, 356 / 2.0 - kPad, 49), tag.arrivalHour,
                     TextStyle(value()).aligned(HAlign::Right));
    }
    {
        const double y = b.top();
        b.cells(79, {168, 192, 176, 180},
                {QStringLiteral("Darabszám: "), QStringLiteral("Box-szám: "), QStringLiteral("Rendszám:"),
                 QStringLiteral("Átlagos testf. hőfok:")},
                {tag.headCount, tag.pens, QString(), QStringLiteral("........... °C")});
        // The plates go into the third cell, left empty above, in a smaller wrapped style. The
        // offsets 168 + 192 and the width 176 must follow the widths of that row.
        page.addText(QRectF(kCellLeft + 168 + 192 + kPad, y + 26, 176 - 2 * kPad, 49), tag.plates,
                     TextStyle::ofHeight(16, true).wrapped());
    }
    // 9: the first inspection, filled in by hand.
    {
        const double y = b.top();
        page.addText(QRectF(kLeft + 8, y + 16, 440, 24),
                     QStringLiteral("I. sz. vizsgálat ideje: ......................................"), caption());
        page.addText(QRectF(kLeft + 8, y + 96, 440, 24),
                     QStringLiteral("Vizsgálat eredménye: ...................................."), caption());
        page.addText(QRectF(kLeft + 460, y + 80, 250, 24),
                     QStringLiteral("............................................."),
                     TextStyle(caption()).aligned(HAlign::Centre));
        page.addText(QRectF(kLeft + 460, y + 104, 250, 24), QStringLiteral("Vizsgáló aláírása"),
                     TextStyle(caption()).aligned(HAlign::Centre));
        // Nothing above moved the builder, so the whole height is reserved here. The lowest text
        // ends at 104 + 24 = 128, inside the 144.
        b.endRow(144);
    }
    // 10-16: the table of further inspections.
    const std::vector<double> columns = {112, 128, 136, 88, 140, 112};
    b.tableRow(48, columns,
               {QStringLiteral("Vizsgálat száma:"), QStringLiteral("Vizsgálat ideje"), QStringLiteral("Eredménye:"),
                QStringLiteral("Élő db:"), QStringLiteral("Ebből levágott db:"), QStringLiteral("Aláírás:")},
               TextStyle::ofHeight(12, true));
    const QStringList numbers = {QStringLiteral("II. számú"), QStringLiteral("III. számú"),
                                 QStringLiteral("IV. számú"), QStringLiteral("V. számú"),
                                 QStringLiteral("VI. számú"), QStringLiteral("VII. számú")};
    // Only the first column gets a text; the other five stay blank. With the heights used here the
    // last rule falls at 38 + 966 = 1004. The footer hangs from the frame's bottom and not from
    // the builder, so added or taller rows move towards it.
    for (int i = 0; i < numbers.size(); ++i)
        b.tableRow(48, columns, {numbers.at(i)}, TextStyle::ofHeight(13, true));
    // Footer at the bottom of the frame.
    page.addText(QRectF(kLeft, kMargin + frameHeight - 24, kWidth, 20),
                 QStringLiteral("Kovarét-ZB Kft. 2795. Tölgyhát, Kavicsdűlő, Külterület I."),
                 TextStyle::ofHeight(16).aligned(HAlign::Centre, VAlign::Middle));
    return page;
}

QStringList printLivestockTag(ScreenContext &ctx, const intake::LivestockTag &tag)
{
    return PrintOutput(ctx.print).print({livestockTagPage(tag)}, QStringLiteral("barca"), 1);
}

} // namespace vz::intake
