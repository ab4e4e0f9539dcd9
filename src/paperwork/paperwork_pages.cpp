/*
 * Composes the paper forms by placing text boxes and frames at computed coordinates on a Page,
 * which is returned by value. Lines that mix fixed words and filled-in fields are given as Pieces;
 * flowLine() measures them with textWidth() and sets them side by side, in smaller type if the
 * line is too long. The declaration and the washing certificate keep a running y, so the order of
 * the calls is the order on paper and a changed step moves everything below it. Field texts arrive
 * ready for printing, and an empty one drops out of its line.
 */
#include "paperwork/paperwork_pages.h"

#include <QFontMetricsF>
#include <QImage>
#include <vector>

namespace vz::paperwork {

namespace {

// The width a text takes on the page, in page units.
double textWidth(const QString &text, const TextStyle &style)
{
    // Font metrics need a device whose resolution matches the page, or the widths would come out
    // in screen pixels. One pixel is enough because nothing is drawn, and being static it is built
    // only at the first call.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // An inch is 0.0254 m. A resolution of 96 units per inch, for example, gives 3779.5,
        // rounded to 3780 dots per metre.
        const int dotsPerMeter = qRound(kUnitsPerInch / 0.0254);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    const QFontMetricsF metrics(fontFor(style, 1.0, device.logicalDpiY()), &device);
    return metrics.horizontalAdvance(text);
}

// One piece of a printed line: a fixed text, or a field the screen fills (bold).
struct Piece {
    QString text;
    bool field = false;
    bool bold = false;
};

// Bold is off unless asked for; the pages use it for the seller's name and tax number and for a
// heading.
Piece fixed(const QString &text, bool bold = false)
{
    return {text, false, bold};
}
Piece field(const QString &text)
{
    return {text, true, true};
}

// Places pieces left to right on one line, a blank apart, each in a box of its own width; a line
// wider than the room it has is set in a smaller type.
void flowLine(Page &page, double x, double y, double maxWidth, const std::vector<Piece> &pieces, double pointSize,
              double lineHeight)
{
    // The size is a parameter because the same pieces are measured at several sizes before one is
    // chosen.
    auto styleOf = [](const Piece &p, double size) {
        TextStyle s;
        s.pointSize = size;
        s.bold = p.bold;
        s.valign = VAlign::Middle;
        return s;
    };
    // Counts a blank after every piece, even after the last one and after pieces that end in a
    // blank. The sum is thus never less than what the loop below uses, and the choice errs towards
    // the smaller type.
    auto widthAt = [&](double size) {
        double w = 0;
        for (const Piece &p : pieces)
            w += textWidth(p.text, styleOf(p, size)) + textWidth(QStringLiteral(" "), styleOf(p, size));
        return w;
    };
    // Goes down in half points until the line fits: 12, 11.5, 11 and so on. It stops at 7 points,
    // and a line still too wide at that size is placed as it is, neither wrapped nor cut.
    double size = pointSize;
    while (size > 7 && widthAt(size) > maxWidth)
        size -= 0.5;
    double at = x;
    for (const Piece &p : pieces) {
        // Without this an empty field would still add its blank and leave a double gap between its
        // neighbours.
        if (p.text.isEmpty())
            continue;
        const TextStyle style = styleOf(p, size);
        const double w = textWidth(p.text, style);
        // A little room beyond the measured width: printers and PDF writers hint letters differently.
        page.addText(QRectF(at, y, w * 1.06 + 4, lineHeight), p.text, style);
        // Advances by the measured width, not by the wider box: a piece 100 units wide gets a box
        // of 110, but the next piece starts one blank after 100.
        at += w;
        // Some fixed texts bring their own closing blank; a second one would widen the gap.
        if (!p.text.endsWith(QLatin1Char(' ')))
            at += textWidth(QStringLiteral(" "), style);
    }
}

} // namespace

Page declarationPage(const DeclarationFields &f)
{
    Page page;
    const double left = 76;
    // The margin is taken off on both sides: 794 - 2 * 76 leaves 642 units for a line.
    const double width = 794 - 2 * left;
    const double size = 12;
    const double line = 26;
    const double step = 34;

    TextStyle title;
    title.pointSize = 18;
    title.bold = true;
    title.align = HAlign::Centre;
    page.addText(QRectF(left, 96, width, 40), QStringLiteral("ÁTVÉTELI NYILATKOZAT"), title);

    double y = 190;
    // Writes one line at the current y and moves y down by a step, so the first rows stand at 190,
    // 224 and 258. With a line box of 26 and a step of 34, 8 units stay free between rows.
    auto row = [&](const std::vector<Piece> &pieces) {
        flowLine(page, left, y, width, pieces, size, line);
        y += step;
    };
    // The sentence is divided into rows by hand and does not reflow. A long customer name or
    // address shrinks only its own row, so longer fixed words in a row leave less room for its
    // fields.
    row({fixed(QStringLiteral("Az EURÓPAI UNIÓ közösségi")), field(f.customerName), fixed(QStringLiteral("nevű,"))});
    row({field(f.vatNumber), fixed(QStringLiteral("közösségi adószámú vevője nyilatkozunk, hogy a "))});
    row({fixed(QStringLiteral("HU70418253"), true), fixed(QStringLiteral("közösségi adószámú")),
         fixed(QStringLiteral("Kovarét-ZB Kft."), true), fixed(QStringLiteral("által a(z)"))});
    row({field(f.invoiceNumber), fixed(QStringLiteral("számlaszámú,")), field(f.invoiceDate),
         fixed(QStringLiteral("dátumú, ")), field(f.amount)});
    row({fixed(QStringLiteral("összegű számlában felénk leszámlázott termékeket a termékértékesítés"))});
    row({fixed(QStringLiteral("közvetlen következményeként")), field(f.plates),
         fixed(QStringLiteral("rendszámú saját"))});
    row({fixed(QStringLiteral("fuvareszközzel kiszállítottuk Magyarországról az eladó telephelyéről   "))});
    row({field(f.country), fixed(QStringLiteral("országba,")), field(f.address)});
    row({fixed(QStringLiteral("címre, mely címen azokat végleges jelleggel a mai napon átvettük."))});
    // y already points at the next row, so this half step is extra space that sets the paragraph
    // apart.
    y += step / 2;
    row({fixed(QStringLiteral("Nyilatkozunk, hogy eladó közösségen belüli termékértékesítést teljesített, "))});
    row({fixed(QStringLiteral("ezért ÁFA-t nem számított fel felénk és az adó fizetésére mi vagyunk kötelezettek."))});
    y += step;
    // The numbers bring their own full stops. For an invalid invoice date all three are empty and
    // only the bracketed labels print.
    row({field(f.year), fixed(QStringLiteral("(év)")), field(f.month), fixed(QStringLiteral("(hó)")), field(f.day),
         fixed(QStringLiteral("(nap)"))});

    // The signature line on the right half, the customer's signature under it.
    y += step * 2;
    TextStyle centred;
    centred.pointSize = size;
    centred.align = HAlign::Centre;
    // Both signature texts are centred in this same box, from x = 397 and 321 wide, which keeps
    // the caption under the middle of the dotted line.
    const QRectF right(left + width / 2, y, width / 2, line);
    page.addText(right, QStringLiteral(".............................."), centred);
    page.addText(right.translated(0, line), QStringLiteral("vevő cégszerű aláírása"), centred);
    y += step * 3;

    row({fixed(QStringLiteral("Mellékletek:"), true)});
    row({field(f.cmrNumber), fixed(QStringLiteral("számú CMR"))});
    // The waybill number is written by hand in the room left before the text.
    TextStyle plain;
    // Placed directly and not through row(), because it starts 160 units to the right of the
    // margin.
    plain.pointSize = size;
    plain.valign = VAlign::Middle;
    page.addText(QRectF(left + 160, y, width - 160, line), QStringLiteral("számú menetlevél"), plain);
    return page;
}

Page ekaerOverprintPage(const QString &number, const OverprintPosition &position)
{
    Page page;
    TextStyle style;
    style.pointSize = 12;
    style.bold = true;
    style.underline = true;
    // The box is measured to the number, with the same reserve as in flowLine(), so its top-left
    // corner is exactly the given position whatever the number's length. The type is not shrunk
    // here.
    const double w = textWidth(number, style);
    page.addText(QRectF(position.left, position.top, w * 1.06 + 4, 24), number, style);
    return page;
}

Page washingCertificatePage(const WashingCertificate &c)
{
    Page page;
    const double margin = 38;
    const double width = 794 - 2 * margin;
    const double pad = 14;
    const double size = 11;
    const double line = 24;

    TextStyle title;
    title.pointSize = 18;
    title.bold = true;
    title.align = HAlign::Centre;
    title.valign = VAlign::Middle;
    double y = margin;
    page.addFrame(QRectF(margin, y, width, 70), 1.5);
    page.addText(QRectF(margin, y, width, 70), QStringLiteral("Kovarét-ZB Kft. Gépjármű fertőtlenítési Igazolás"),
                 title);
    // The title frame is 70 high and 24 units stay free below it, so the first block starts at 38
    // + 94 = 132.
    y += 70 + 24;

    TextStyle heading;
    heading.pointSize = 13;
    heading.bold = true;
    heading.underline = true;
    // Draws one framed language version and moves y below it. The height follows from the number
    // of lines: three give 16 + 30 + 72 + 16 = 134, and the next frame starts 154 lower. The title
    // parameter is the heading's text and hides the style of the same name outside.
    auto block = [&](const QString &title, const std::vector<std::vector<Piece>> &lines) {
        const double height = 16 + 30 + line * double(lines.size()) + 16;
        page.addFrame(QRectF(margin, y, width, height));
        page.addText(QRectF(margin + pad, y + 12, width - 2 * pad, 28), title, heading);
        // The same 16 + 30 as in the height above; changing one without the other would push the
        // lines out of the frame.
        double ly = y + 16 + 30;
        for (const auto &pieces : lines) {
            flowLine(page, margin + pad, ly, width - 2 * pad, pieces, size, line);
            ly += line;
        }
        y += height + 20;
    };
    // An empty licence number, which the screen marks as optional, drops out and the words around
    // it close up. The same holds for the three translations below.
    block(QStringLiteral("Fertőtlenítés igazolása"),
          {{fixed(QStringLiteral("Igazolom, hogy a(z) ")), field(c.plates),
            fixed(QStringLiteral("forgalmi rendszámú, ")), field(c.licenceNumber), fixed(QStringLiteral("számú"))},
           {fixed(QStringLiteral("állatszállítási engedéllyel rendelkező gépjármű fertőtlenítése a 87/2003. (VII. 24.) "
                                 "FVM rendelet előírásainak "))},
           {fixed(QStringLiteral("megfelelően történt."))}});
    block(QStringLiteral("Certificate of desinfection"),
          {{fixed(QStringLiteral("I certify, that truck with ")), field(c.plates),
            fixed(QStringLiteral("registration number"))},
           {fixed(QStringLiteral(" and the licence for animal transport No ")), field(c.licenceNumber)},
           {fixed(QStringLiteral("was disinfected in accordance with the provisions off Hungarian Council Regulation "
                                 "(FVM) No. 87/2003 (VII. 24.)"))}});
    block(QStringLiteral("Certificato di disinfettazione"),
          {{fixed(QStringLiteral("Certifico, che la ")), field(c.plates), fixed(QStringLiteral("num targa, ")),
            field(c.licenceNumber), fixed(QStringLiteral("numero di"))},
           {fixed(QStringLiteral("permesso per transportare animai vivi la disinfettazione dell camion con la legge di "
                                 "87/2003 (VII. 24.) stato fatto."))}});
    block(QStringLiteral("Swiadectwo Dezynfekcji"),
          {{fixed(QStringLiteral("Oswiadczam, íz samochód o num. rejestr")), field(c.plates),
            fixed(QStringLiteral("posiadajacy lisencje na"))},
           {fixed(QStringLiteral("przewóz zwierzat zywych o. num")), field(c.licenceNumber),
            fixed(QStringLiteral("zostal zdezynfekowany zgodnie z przepisami "))},
           {fixed(QStringLiteral("rozporzadzenia FVM nr. 87/2003. (VII. 24.)"))}});

    // Foot: place and date, the signature of the person who disinfected, the place of the stamp.
    y += 20;
    // With blocks of 3, 3, 2 and 3 lines this stands at y = 744 and the signature at 816; an added
    // line moves both down by 24. The limit of half the width keeps the date in the left half.
    flowLine(page, margin + pad, y, width / 2, {fixed(QStringLiteral("Kelt:  Tölgyhát, ")), field(c.date)}, 12, line);
    y += line * 3;
    TextStyle centred;
    centred.pointSize = 11;
    centred.align = HAlign::Centre;
    const QRectF sign(margin + width / 2, y, width / 2, line);
    page.addText(sign, QStringLiteral("...................................................."), centred);
    page.addText(sign.translated(0, line), QStringLiteral("Fertőtlenítést végző"), centred);
    TextStyle stamp;
    stamp.pointSize = 12;
    stamp.bold = true;
    // Uses the y of the dotted line, so the stamp's place and the signature stand side by side.
    page.addText(QRectF(margin + pad + 40, y, 80, line), QStringLiteral("P.H."), stamp);
    return page;
}

} // namespace vz::paperwork
