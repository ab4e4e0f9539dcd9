/*
 * Lays out the two forms of a consignment as positioned text, frames and rules on a Page and
 * returns that page. Each form has a small builder that borrows the page and keeps a running y:
 * text goes in at the current y and y then moves down, so the order of the calls is the order on
 * paper. Text is measured before it is placed, since a value starts where its caption ends and
 * dots fill what is left of a line. The consignment's texts are printed as they come, without
 * being checked here.
 */
#include "byproducts/byproduct_documents.h"
#include "print/report_engine.h"

#include <QFontMetricsF>
#include <algorithm>

namespace vz::byproducts {

namespace {

// Edges of the printed area in page units. The usable width is 756 - 38 = 718, the same as the
// ticket's 794 - 2 * 38, so both forms line up.
constexpr double kLeft = 38;
constexpr double kRight = 756;
constexpr double kWidth = kRight - kLeft;

TextStyle fixedText(double height = 13)
{
    return TextStyle::ofHeight(height);
}
TextStyle valueText(double height = 15)
{
    return TextStyle::ofHeight(height, true);
}

// Width in the units of the page coordinates, because callers compare it directly with kRight. The
// font substitutions are installed first, since the font finally resolved decides the metrics.
double textWidth(const QString &text, const TextStyle &style)
{
    installFontSubstitutions();
    return QFontMetricsF(fontFor(style, 1.0, 96)).horizontalAdvance(text);
}

// Dots from x to the given right edge (the fill-in lines left for handwriting).
QString dotsFor(double width, const TextStyle &style)
{
    // At least 1 per dot, so a font that reports no width cannot cause a division by zero.
    const double dot = std::max(1.0, textWidth(QStringLiteral("."), style));
    // One dot fewer than fits: a width of 100 with dots 4 wide holds 25, so 24 are returned and
    // the 2 units line() adds still fit. A zero or negative width gives a count below one and so
    // an empty string, which line() skips.
    return QString(int(width / dot) - 1, QLatin1Char('.'));
}

// One line of the commercial document made of pieces placed one after the other.
struct Piece {
    QString text;
    TextStyle style;
};

// Writes the commercial document line by line. Drawing never moves y; only next() does, so several
// calls can share one line. The page is held by reference and must outlive the builder.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Page &page) : m_page(page) {}

    double y = 30;

    // Pieces from x on one line; returns where the line ends.
    double line(std::initializer_list<Piece> pieces, double x = kLeft, double height = 22)
    {
        for (const Piece &p : pieces) {
            if (p.text.isEmpty())
                continue;
            // The box is capped at the right margin, but x advances by the full width, so the
            // returned end can lie beyond kRight. dotted() then asks for a negative width and gets
            // no dots.
            const double w = textWidth(p.text, p.style) + 2;
            // Bottom alignment in boxes of equal height puts 13-high captions and 15-high values
            // on a common lower edge.
            m_page.addText(QRectF(x, y, std::min(w, kRight - x), height), p.text,
                           TextStyle(p.style).aligned(HAlign::Left, VAlign::Bottom));
            x += w;
        }
        return x;
    }
    // A caption with its value right of it; returns the value's x.
    double captioned(const QString &caption, const QString &value, double valueHeight = 15)
    {
        // The value starts 4 units after the measured caption. The same x is returned, so a
        // following line can be set exactly under the value.
        const double x = kLeft + textWidth(caption, fixedText()) + 4;
        line({{caption, fixedText()}});
        // A long value (a receiver's full address) is set smaller rather than cut at the margin.
        double height = valueHeight;
        // Steps of 0.5 take a value from 15 down to 9 in at most 12 rounds. At 9 the loop stops
        // even if the value is still too wide, and line() caps its box at the margin.
        while (height > 9 && textWidth(value, valueText(height)) + 2 > kRight - x)
            height -= 0.5;
        if (!value.isEmpty())
            line({{value, valueText(height)}}, x);
        return x;
    }
    // A caption followed by dots up to `right`.
    void dotted(const QString &caption, double x = kLeft, double right = kRight)
    {
        // The dots start where the caption ended, so they reach about the same right edge however
        // long the caption is.
        const double end = line({{caption, fixedText()}}, x);
        line({{dotsFor(right - end, fixedText()), fixedText()}}, end);
    }
    void next(double step = 24) { y += step; }

private:
    Page &m_page;
};

} // namespace

// Works through the numbered points from top to bottom. Every step down is a constant, so the last
// note ends at y = 1029 whatever the fields hold: an empty value or an absent notice does not move
// what follows. A changed step shifts everything below it.
Page commercialDocumentPage(const Consignment &c, const QStringList &notice, const QDate &issued)
{
    Page page;
    DocumentBuilder b(page);
    page.addText(QRectF(kLeft, b.y, kWidth, 20), QStringLiteral("3. melléklet a 45/2012. (V.8.) VM rendelethez"),
                 TextStyle::ofHeight(13, true).aligned(HAlign::Right));
    b.next(34);
    page.addText(QRectF(kLeft, b.y, kWidth, 24),
                 QStringLiteral("Kereskedelmi okmány állati melléktermékek és származtatott termékek"),
                 TextStyle::ofHeight(18, true).aligned(HAlign::Centre));
    b.next(26);
    page.addText(QRectF(kLeft, b.y, kWidth, 24), QStringLiteral("Magyarországon belül történő szállításhoz"),
                 TextStyle::ofHeight(18, true).aligned(HAlign::Centre));
    b.next(46);

    b.dotted(QStringLiteral("Iktatási szám: "));
    b.next(34);
    b.captioned(QStringLiteral("1. Az elszállítás időpontja: "), printedDate(c.dispatchDate));
    b.next();
    b.captioned(QStringLiteral("2. A melléktermék megnevezése:"), c.name);
    b.next();
    // The category stands inside a printed sentence, so it is a bold piece of its own. The blank
    // added to it separates it from the next words.
    b.line({{QStringLiteral("3. A melléktermék besorolása: "), fixedText()},
            {c.category + QLatin1Char(' '), valueText()},
            {QStringLiteral("kategória, az 1069/2009/EK európai parlamenti és tanácsi"), fixedText()}});
    b.next(20);
    b.line({{QStringLiteral("rendelet 10.  cikke   "), fixedText()},
            {c.articlePoint + QLatin1Char(' '), valueText()},
            {QStringLiteral("pontja szerint."), fixedText()}},
           kLeft + 16);
    b.next();
    b.captioned(QStringLiteral("4. Állatfaj: "), c.species);
    b.next();
    b.dotted(QStringLiteral("4.1. Elhullott állatok esetén azok száma: "));
    b.next();
    b.dotted(QStringLiteral("4.2. Szarvasmarha, juh vagy kecske hulla esetén ENAR szám(ok): "));
    b.next();
    b.captioned(QStringLiteral("5. A melléktermék mennyisége térfogatban, tömegben vagy csomagok számában: "),
                c.quantity + QLatin1Char(' ') + c.unit);
    b.next();
    // The x of the name is kept because the address goes on the next line without a caption and
    // has to start under it.
    const double originX = b.captioned(
        QStringLiteral("6. A melléktermék származási helye, átadó (állattartó) neve, címe: "), c.originName);
    b.next(20);
    b.line({{c.originAddress, valueText()}}, originX);
    b.next();
    b.captioned(QStringLiteral("6.1. Átadó nyilvántartási száma vagy ENAR tenyészetkódja: "), c.holdingCode);
    b.next();
    b.captioned(QStringLiteral("7. A szállító neve, címe: "), c.transporter);
    b.next();
    b.captioned(QStringLiteral("7.1. Szállító nyilvántartási száma: "), c.transporterRegistration);
    b.next();
    b.captioned(QStringLiteral("7.2. A szállító jármű rendszáma: "), c.plate);
    b.next();
    b.captioned(QStringLiteral("8. Átvevő (címzett) neve, címe: "), c.receiver);
    b.next();
    b.captioned(QStringLiteral("8.1. Az átvevő nyilvántartási száma: "), c.receiverRegistration);
    b.next();
    b.line({{QStringLiteral("9. Származtatott termék esetén:"), fixedText()}});
    // The dots of point 9 stop at 38 + 359 + 40 = 437 instead of the right margin, and its
    // captions are indented by 24.
    const double middle = kLeft + kWidth / 2 + 40;
    for (const char *caption : {"A feldolgozás jellege és módszerei: ", "Árukód (KN-kód):", "Tételszám: ",
                                "Konténer azonosítója: ", "Csomagolás típusa: ", "Csomagok száma: "}) {
        b.next(20);
        b.dotted(QString::fromUtf8(caption), kLeft + 24, middle);
    }
    b.next();
    b.dotted(QStringLiteral("10. Az áru rendeltetési helyen történő átvételének időpontja: "));
    b.next(34);

    // value() gives an empty string beyond the end of the list, so an empty list prints no frame,
    // just like two empty lines.
    if (!notice.value(0).isEmpty()) {
        page.addFrame(QRectF(kLeft, b.y, kWidth, 56), 2);
        page.addText(QRectF(kLeft + 6, b.y + 4, kWidth - 12, 24), notice.value(0),
                     TextStyle::ofHeight(16, true).withItalic().aligned(HAlign::Centre, VAlign::Middle));
        page.addText(QRectF(kLeft + 6, b.y + 28, kWidth - 12, 24), notice.value(1),
                     TextStyle::ofHeight(16, true).aligned(HAlign::Centre, VAlign::Middle));
    }
    // Taken with or without the notice: 56 for the frame and 16 below it. The date line therefore
    // stays at y = 796.
    b.next(72);
    b.line({{documentDateLine(issued), TextStyle::ofHeight(15, true)}});
    b.next(70);

    const double third = kWidth / 3;
    const TextStyle small = fixedText();
    int i = 0;
    for (const char *who : {"átadó (termelő)", "szállító", "átvevő (címzett)"}) {
        // Three columns of about 239.3 start at 38, 277.3 and 516.7. The inset of 10 on both sides
        // leaves 219.3 for the dots and keeps neighbouring signature lines apart.
        const double x = kLeft + i * third;
        page.addText(QRectF(x + 10, b.y, third - 20, 18), dotsFor(third - 20, small),
                     TextStyle(small).aligned(HAlign::Centre));
        page.addText(QRectF(x + 10, b.y + 20, third - 20, 18), QString::fromUtf8(who),
                     TextStyle(small).aligned(HAlign::Centre));
        ++i;
    }
    b.next(60);
    // Adjacent literals join, so these are six printed lines. They are broken by hand and their
    // style does not ask for wrapping, so a longer text must be split here to fit the width of
    // 718.
    for (const char *note :
         {"Ez az okmány 3 példányban (egy eredeti és két másolat) készület, melyeket két évig meg kell őrizni.",
          "Az eredeti példány a rendeltetési helyig kíséri a szállítmányt, a 2. példányt az átadó őrzi meg, a 3. "
          "példány a ",
          "szállítónál marad.",
          "1. és 2. kategóriába tartozó anyagok és ezek származtatott termékei, valamint ún. feldolgozott állati "
          "fehérje "
          "esetén",
          "az átvevő (címzett) az átadónak (termelőnek) az átvételtől számított 8 napon belül visszajuttatja az "
          "eredeti "
          "kereskedelmi",
          "okmány másolatát, az áláírásával igazolva és feltüntetve rajta az átvétel időpontját."}) {
        page.addText(QRectF(kLeft, b.y, kWidth, 18), QString::fromUtf8(note), TextStyle::ofHeight(12));
        b.next(17);
    }
    return page;
}

namespace {

constexpr double kTicketMargin = 38;
constexpr double kTicketLeft = kTicketMargin;
constexpr double kTicketWidth = 794 - 2 * kTicketMargin;
constexpr double kPad = 6;

// Stacks full-width rows. Each row method draws at the current y and calls endRow() last, which
// moves y and rules the bottom of the row; anything drawn after that would land in the next row.
class TicketBuilder {
public:
    explicit TicketBuilder(Page &page) : m_page(page) {}
    double y = kTicketMargin;

    void endRow(double height)
    {
        y += height;
        m_page.addHorizontalRule(kTicketLeft, kTicketLeft + kTicketWidth, y);
    }
    void title(const QString &text, double height, const TextStyle &style)
    {
        m_page.addText(QRectF(kTicketLeft, y, kTicketWidth, height), text,
                       TextStyle(style).aligned(HAlign::Centre, VAlign::Middle));
        endRow(height);
    }
    void band(const QString &text)
    {
        m_page.addBand(QRectF(kTicketLeft, y, kTicketWidth, 32));
        m_page.addText(QRectF(kTicketLeft + kPad, y, kTicketWidth - 2 * kPad, 32), text,
                       TextStyle::ofHeight(20, true).withItalic().aligned(HAlign::Left, VAlign::Middle));
        endRow(32);
    }
    // Cells of equal width with a small caption on top and a bold value below.
    void cells(const QStringList &captions, const QStringList &values, double valueHeight = 13)
    {
        const double height = 54;
        // The captions decide the number of columns: three give about 239.3 each, one takes the
        // full 718. There must be at least one caption, while a missing value just leaves its cell
        // blank.
        const double w = kTicketWidth / captions.size();
        for (int i = 0; i < captions.size(); ++i) {
            const double x = kTicketLeft + i * w;
            m_page.addText(QRectF(x + kPad, y + 4, w - 2 * kPad, 16), captions[i], TextStyle::ofHeight(11));
            if (!values.value(i).isEmpty())
                m_page.addText(QRectF(x + kPad, y + 20, w - 2 * kPad, height - 22), values[i],
                               TextStyle::ofHeight(valueHeight, true).wrapped());
            // The last column gets no rule because the frame around the ticket closes it.
            if (i + 1 < captions.size())
                m_page.addVerticalRule(x + w, y, y + height);
        }
        endRow(height);
    }

private:
    Page &m_page;
};

} // namespace

Page weighingTicketPage(const Consignment &c, const QDate &issued)
{
    Page page;
    TicketBuilder t(page);
    // Remembered before the first row moves y; the height of the frame is known only after the
    // last row.
    const double top = t.y;
    t.title(QStringLiteral("MÉRLEGJEGY"), 60, TextStyle::ofHeight(33, true));
    t.title(QStringLiteral("Kovarét-ZB Kft. Tölgyhát"), 32, TextStyle::ofHeight(16, true));
    t.band(QStringLiteral("Származási hely"));
    t.cells({QStringLiteral("Cégnév:"), QStringLiteral("Cím:"), QStringLiteral("Tenyészetkód:")},
            {c.originName, c.originAddress, c.holdingCode});
    t.band(QStringLiteral("Szállító adatai"));
    t.cells({QStringLiteral("Cím:"), QStringLiteral("Nyilvántartási szám:")},
            {c.transporter, c.transporterRegistration});
    t.band(QStringLiteral("Átvevő adatai"));
    t.cells({QStringLiteral("Cím:"), QStringLiteral("Nyilvántartási szám:")}, {c.receiver, c.receiverRegistration});
    t.band(QStringLiteral("Szállító jármű adatai"));
    t.cells({QStringLiteral("Rendszám:")}, {c.plate});
    t.band(QStringLiteral("Súlyadatok"));
    // Joined to each weight with its leading blank, so an empty weight still prints the unit
    // alone.
    const QString unit = QLatin1Char(' ') + c.unit;
    t.cells({QStringLiteral("Bejövő súly:"), QStringLiteral("Felrakodott mennyiség:"), QStringLiteral("Kimenő súly:")},
            {c.arrivalWeight + unit, c.quantity + unit, c.departureWeight + unit}, 16);
    // The rows add up to 60 + 32 + 5 * (32 + 54) = 522, so the frame runs from 38 to 560.
    page.addFrame(QRectF(kTicketLeft, top, kTicketWidth, t.y - top), 1.5);

    // Below the frame a separate y is used, since the builder's rows would each draw a rule.
    double y = t.y + 40;
    page.addText(QRectF(kTicketLeft, y, kTicketWidth, 22), ticketDateLine(issued), TextStyle::ofHeight(15, true));
    y += 90;
    const TextStyle small = TextStyle::ofHeight(13);
    const double half = kTicketWidth / 2;
    int i = 0;
    for (const char *who : {"átadó", "átvevő"}) {
        // The halves start at 38 and 397; an inset of 30 on both sides leaves 299 for each
        // signature line.
        const double x = kTicketLeft + i * half;
        page.addText(QRectF(x + 30, y, half - 60, 18), dotsFor(half - 60, small),
                     TextStyle(small).aligned(HAlign::Centre));
        page.addText(QRectF(x + 30, y + 20, half - 60, 18), QString::fromUtf8(who),
                     TextStyle(small).aligned(HAlign::Centre));
        ++i;
    }
    return page;
}

} // namespace vz::byproducts
