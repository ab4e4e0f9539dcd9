/*
 * Turns the XML of a print template into a ReportTemplate, or throws one FileError that names the
 * path, the position and the fault. ReportTemplate::load reads the file and passes the bytes to
 * parse, which runs a one-use TemplateReader over them. The reader methods share one forward-only
 * stream: each expects it on the start tag of its element, reads the attributes first, and leaves
 * it on the matching end tag. The default font is shared in the same way, so a font element
 * affects just the text elements that come after it. Reading stops at the first fault, so no
 * half-filled template gets out.
 */
#include "print/report_template.h"

#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>

namespace vz {

namespace {

// A fault found while reading a template; turned into one FileError naming the file and the line.
struct TemplateFault {
    QString what;
    // The reader's position when the fault was noticed. For an attribute fault that is after the
    // start tag has been read, so in a tag spread over several lines it can point below the
    // attribute itself.
    qint64 line = 0;
    qint64 column = 0;
};

// Recursive-descent reader for one template; read() uses up the stream, so an object serves a
// single call. Its faults leave as TemplateFault, a type known just in this source file, so
// whoever calls it has to translate them as parse does.
class TemplateReader {
public:
    // The path is not opened as the template here: it supplies the fallback title and the folder
    // that images are loaded from.
    TemplateReader(const QByteArray &xml, const QString &path) : m_xml(xml), m_path(path) {}

    // Page, font and band elements may come in any order and be repeated. Whatever depends on
    // several of them, such as the check that the page has room left, therefore waits until the
    // whole document has been read.
    ReportTemplate read()
    {
        ReportTemplate t;
        t.path = m_path;
        // Fallback title: the file name without its last suffix, so "stock.list.xml" gives
        // "stock.list". A title attribute replaces it even when that attribute is empty.
        t.title = QFileInfo(m_path).completeBaseName();
        // Also false when the XML is broken before the root element, so such input gets this
        // message and not the one from failXml.
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("nem XML dokumentum vagy üres"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("a gyökérelem nem <report>, hanem <%1>").arg(m_xml.name().toString()));
        if (m_xml.attributes().hasAttribute(QLatin1String("title")))
            t.title = m_xml.attributes().value(QLatin1String("title")).toString();
        checkAttributes({QStringLiteral("title"), QStringLiteral("version")});

        // Each branch must consume its element up to the end tag. If one left the stream on its
        // start tag, the next call would meet that element's end tag, return false and end the
        // loop with the rest of the report unread.
        while (m_xml.readNextStartElement()) {
            const QString name = m_xml.name().toString();
            if (name == QLatin1String("page")) {
                readPage(t);
            } else if (name == QLatin1String("font")) {
                checkAttributes({QStringLiteral("family"), QStringLiteral("size")});
                // A missing attribute keeps the value in force so far: after size="10", a second
                // font element with just a family still has size 10.
                m_defaults.family = text(QStringLiteral("family"), m_defaults.family);
                m_defaults.pointSize = number(QStringLiteral("size"), m_defaults.pointSize);
                if (m_defaults.pointSize <= 0)
                    fail(QStringLiteral("a betűméret nem lehet nulla vagy negatív"));
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("band")) {
                // The band's type picks the list, and each list keeps document order. Title,
                // column header, data and summary bands share the body list, so their order in the
                // file is preserved there.
                ReportBand band = readBand();
                if (band.type == BandType::PageHeader)
                    t.pageHeaders.push_back(std::move(band));
                else if (band.type == BandType::PageFooter)
                    t.pageFooters.push_back(std::move(band));
                else
                    t.body.push_back(std::move(band));
            } else {
                fail(QStringLiteral("ismeretlen elem: <%1>").arg(name));
            }
        }
        // The loop ends in the same way at the closing tag and at a syntax error, including one
        // met inside a band; this check tells them apart before the result is used.
        if (m_xml.hasError())
            failXml();
        // Nothing may follow the root element.
        while (!m_xml.atEnd()) {
            // White space and comments after the root pass. An error also makes atEnd() true, so
            // the loop stops and the check below reports it.
            m_xml.readNext();
            if (m_xml.isStartElement())
                fail(QStringLiteral("a <report> elem után további elem áll"));
        }
        if (m_xml.hasError())
            failXml();

        // A temporary Page is built just to get the paper size for this orientation in the units
        // that margins and band heights are compared with.
        const QSizeF paper = Page(t.orientation, t.pageSize).sizeUnits();
        double fixed = t.margins.top() + t.margins.bottom();
        for (const ReportBand &b : t.pageHeaders)
            fixed += b.height;
        for (const ReportBand &b : t.pageFooters)
            fixed += b.height;
        // Equality is refused too, since it leaves no height for the body. With margins of 38 and
        // 38, headers of 60 and footers of 20 the sum is 156, so the paper must be higher than
        // 156. Body bands are not part of the sum.
        if (fixed >= paper.height())
            fail(QStringLiteral("a margók, a fejléc és a lábléc nem hagynak helyet az adatoknak"));
        return t;
    }

private:
    // Being noreturn, it lets flag() and readElement() end in a call to it without a return value.
    [[noreturn]] void fail(const QString &what) { throw TemplateFault{what, m_xml.lineNumber(), m_xml.columnNumber()}; }

    [[noreturn]] void failXml()
    {
        throw TemplateFault{QStringLiteral("hibás XML szerkezet"), m_xml.lineNumber(), m_xml.columnNumber()};
    }

    // Called before an element's values are read, so that a misspelt optional attribute is
    // reported and does not quietly fall back to its default. Names must match exactly, including
    // case.
    void checkAttributes(std::initializer_list<QString> allowed)
    {
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            bool ok = false;
            for (const QString &name : allowed)
                ok = ok || a.name() == name;
            if (!ok)
                fail(QStringLiteral("ismeretlen jellemző: „%1” a(z) <%2> elemben")
                         .arg(a.name().toString(), m_xml.name().toString()));
        }
    }

    bool has(const QString &name) const { return m_xml.attributes().hasAttribute(name); }

    // The default stands in for a missing attribute only; one that is present but empty yields an
    // empty string. The text comes back untrimmed, and callers trim where blanks must not matter.
    QString text(const QString &name, const QString &def = QString()) const
    {
        return has(name) ? m_xml.attributes().value(name).toString() : def;
    }

    // Reads in the C locale whatever the system setting: "12.5" is accepted and "12,5" is a fault.
    // An empty attribute is a fault as well, not the default. Limits such as "not negative" are
    // left to the caller.
    double number(const QString &name, double def)
    {
        if (!has(name))
            return def;
        const QString v = text(name).trimmed();
        bool ok = false;
        const double d = v.toDouble(&ok);
        // "inf" and "nan" read as numbers, but no position, size or font size can be one.
        if (!ok || !std::isfinite(d))
            fail(QStringLiteral("a(z) „%1” jellemző értéke („%2”) nem szám").arg(name, v));
        return d;
    }

    double requiredNumber(const QString &name)
    {
        if (!has(name))
            fail(QStringLiteral("hiányzik a(z) „%1” jellemző a(z) <%2> elemből").arg(name, m_xml.name().toString()));
        // The 0 is never returned as a default, because the attribute is known to be there.
        return number(name, 0);
    }

    // Case and surrounding blanks are ignored. Any word outside the two lists is a fault, so a
    // typing error cannot pass as false.
    bool flag(const QString &name, bool def)
    {
        if (!has(name))
            return def;
        const QString v = text(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
            return false;
        fail(QStringLiteral("a(z) „%1” jellemző értéke („%2”) nem true vagy false").arg(name, v));
    }

    // Takes what QColor::fromString understands, such as "red" or "#d9d9d9".
    QColor colour(const QString &name, const QColor &def)
    {
        if (!has(name))
            return def;
        const QColor c = QColor::fromString(text(name).trimmed());
        if (!c.isValid())
            fail(QStringLiteral("a(z) „%1” jellemző értéke („%2”) nem szín").arg(name, text(name)));
        return c;
    }

    // Sets size, orientation and all four margins each time, from defaults where attributes are
    // missing. A second page element therefore replaces the first completely and does not add to
    // it.
    void readPage(ReportTemplate &t)
    {
        checkAttributes({QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("margin"),
                         QStringLiteral("margin-left"), QStringLiteral("margin-top"), QStringLiteral("margin-right"),
                         QStringLiteral("margin-bottom")});
        const QString size = text(QStringLiteral("size"), QStringLiteral("A4")).trimmed().toUpper();
        if (size == QLatin1String("A4"))
            t.pageSize = QPageSize(QPageSize::A4);
        else if (size == QLatin1String("A5"))
            t.pageSize = QPageSize(QPageSize::A5);
        else if (size == QLatin1String("A3"))
            t.pageSize = QPageSize(QPageSize::A3);
        else if (size == QLatin1String("LETTER"))
            t.pageSize = QPageSize(QPageSize::Letter);
        else
            fail(QStringLiteral("ismeretlen papírméret: „%1”").arg(size));
        const QString o = text(QStringLiteral("orientation"), QStringLiteral("portrait")).trimmed().toLower();
        if (o == QLatin1String("portrait"))
            t.orientation = QPageLayout::Portrait;
        else if (o == QLatin1String("landscape"))
            t.orientation = QPageLayout::Landscape;
        else
            fail(QStringLiteral("ismeretlen tájolás: „%1”").arg(o));
        // Base value for the sides that have no attribute of their own: margin="20" with
        // margin-left="50" gives 50 on the left and 20 elsewhere; with neither, all sides are 38.
        const double all = number(QStringLiteral("margin"), 38);
        // QMarginsF takes left, top, right, bottom, in that order.
        t.margins =
            QMarginsF(number(QStringLiteral("margin-left"), all), number(QStringLiteral("margin-top"), all),
                      number(QStringLiteral("margin-right"), all), number(QStringLiteral("margin-bottom"), all));
        // Tests the resulting sides and not the base value, which may have been overridden on
        // every side.
        if (t.margins.left() < 0 || t.margins.top() < 0 || t.margins.right() < 0 || t.margins.bottom() < 0)
            fail(QStringLiteral("a margó nem lehet negatív"));
        m_xml.skipCurrentElement();
    }

    // If the XML breaks inside the band, the element loop just ends and the partial band is
    // returned; read() then finds the stream error and discards everything.
    ReportBand readBand()
    {
        checkAttributes({QStringLiteral("type"), QStringLiteral("height"), QStringLiteral("source")});
        ReportBand band;
        // Compared with its case, unlike paper size and orientation: "pageheader" is refused. A
        // missing type becomes an empty string, matches nothing and is refused as well.
        const QString type = text(QStringLiteral("type")).trimmed();
        static const QList<QPair<QString, BandType>> types = {{QStringLiteral("pageHeader"), BandType::PageHeader},
                                                              {QStringLiteral("title"), BandType::Title},
                                                              {QStringLiteral("columnHeader"), BandType::ColumnHeader},
                                                              {QStringLiteral("data"), BandType::Data},
                                                              {QStringLiteral("summary"), BandType::Summary},
                                                              {QStringLiteral("pageFooter"), BandType::PageFooter}};
        bool known = false;
        for (const auto &[name, value] : types) {
            if (name == type) {
                band.type = value;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("ismeretlen sávtípus: „%1”").arg(type));
        band.height = requiredNumber(QStringLiteral("height"));
        // Zero is allowed; such a band adds nothing to the height sum in read().
        if (band.height < 0)
            fail(QStringLiteral("a sáv magassága nem lehet negatív"));
        // Read and checked for every band type, not just for data bands.
        const QString source = text(QStringLiteral("source"), QStringLiteral("main")).trimmed();
        if (source == QLatin1String("main"))
            band.source = DataSource::Main;
        else if (source == QLatin1String("second"))
            band.source = DataSource::Second;
        else
            fail(QStringLiteral("ismeretlen adatforrás: „%1” (main vagy second)").arg(source));

        // The band's own attributes must have been read by now, as this moves the stream on to its
        // children. Elements keep their document order.
        while (m_xml.readNextStartElement())
            band.elements.push_back(readElement());
        return band;
    }

    // Only width and height are limited, and zero passes; x and y may be negative.
    QRectF rect()
    {
        const QRectF r(requiredNumber(QStringLiteral("x")), requiredNumber(QStringLiteral("y")),
                       requiredNumber(QStringLiteral("width")), requiredNumber(QStringLiteral("height")));
        if (r.width() < 0 || r.height() < 0)
            fail(QStringLiteral("a szélesség és a magasság nem lehet negatív"));
        return r;
    }

    // One branch per element name, each checking its own attribute list and ending on the
    // element's end tag, as the loop in readBand needs.
    ReportElement readElement()
    {
        ReportElement e;
        const QString name = m_xml.name().toString();
        if (name == QLatin1String("text")) {
            checkAttributes({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                             QStringLiteral("height"), QStringLiteral("font"), QStringLiteral("size"),
                             QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("underline"),
                             QStringLiteral("align"), QStringLiteral("valign"), QStringLiteral("wrap"),
                             QStringLiteral("color")});
            e.kind = ReportElement::Kind::Text;
            e.rect = rect();
            // Copies the defaults as they are now, so a later font element does not change this
            // text. The lines below then set the remaining properties from the attributes or fixed
            // values: bold, for instance, is off unless asked for here.
            e.style = m_defaults;
            e.style.family = text(QStringLiteral("font"), m_defaults.family);
            e.style.pointSize = number(QStringLiteral("size"), m_defaults.pointSize);
            if (e.style.pointSize <= 0)
                fail(QStringLiteral("a betűméret nem lehet nulla vagy negatív"));
            e.style.bold = flag(QStringLiteral("bold"), false);
            e.style.italic = flag(QStringLiteral("italic"), false);
            e.style.underline = flag(QStringLiteral("underline"), false);
            e.style.wrap = flag(QStringLiteral("wrap"), false);
            e.style.color = colour(QStringLiteral("color"), Qt::black);
            const QString align = text(QStringLiteral("align"), QStringLiteral("left")).trimmed().toLower();
            if (align == QLatin1String("left"))
                e.style.align = HAlign::Left;
            else if (align == QLatin1String("center") || align == QLatin1String("centre"))
                e.style.align = HAlign::Centre;
            else if (align == QLatin1String("right"))
                e.style.align = HAlign::Right;
            else
                fail(QStringLiteral("ismeretlen igazítás: „%1”").arg(align));
            const QString valign = text(QStringLiteral("valign"), QStringLiteral("middle")).trimmed().toLower();
            if (valign == QLatin1String("top"))
                e.style.valign = VAlign::Top;
            else if (valign == QLatin1String("middle") || valign == QLatin1String("center"))
                e.style.valign = VAlign::Middle;
            else if (valign == QLatin1String("bottom"))
                e.style.valign = VAlign::Bottom;
            else
                fail(QStringLiteral("ismeretlen függőleges igazítás: „%1”").arg(valign));
            // Has to follow the attribute reads, because it moves the stream to the end tag. The
            // text is kept with its white space, and a child element counts as an error.
            e.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError())
                fail(QStringLiteral("a <text> elem csak szöveget tartalmazhat"));
            return e;
        }
        if (name == QLatin1String("frame") || name == QLatin1String("fill")) {
            const bool frame = name == QLatin1String("frame");
            if (frame)
                checkAttributes({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                 QStringLiteral("height"), QStringLiteral("line-width"), QStringLiteral("color")});
            else
                checkAttributes({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                 QStringLiteral("height"), QStringLiteral("color")});
            e.kind = frame ? ReportElement::Kind::Frame : ReportElement::Kind::Fill;
            e.rect = rect();
            // For a fill this always gives 1.0, since its attribute list above does not admit
            // line-width.
            e.lineWidth = number(QStringLiteral("line-width"), 1.0);
            // Without a colour, a frame is black and a fill light grey.
            e.color = colour(QStringLiteral("color"), frame ? QColor(Qt::black) : QColor(0xd9, 0xd9, 0xd9));
            m_xml.skipCurrentElement();
            return e;
        }
        if (name == QLatin1String("rule")) {
            checkAttributes({QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2"),
                             QStringLiteral("line-width"), QStringLiteral("color")});
            e.kind = ReportElement::Kind::Rule;
            // The two ends may be given in either order; there is no sign check as there is in
            // rect().
            e.line = QLineF(requiredNumber(QStringLiteral("x1")), requiredNumber(QStringLiteral("y1")),
                            requiredNumber(QStringLiteral("x2")), requiredNumber(QStringLiteral("y2")));
            e.lineWidth = number(QStringLiteral("line-width"), 1.0);
            e.color = colour(QStringLiteral("color"), Qt::black);
            m_xml.skipCurrentElement();
            return e;
        }
        if (name == QLatin1String("image")) {
            checkAttributes({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                             QStringLiteral("height"), QStringLiteral("file")});
            e.kind = ReportElement::Kind::Image;
            e.rect = rect();
            // A missing attribute gives an empty name, which the test below refuses; the
            // leading-dot test also covers "..".
            const QString file = text(QStringLiteral("file")).trimmed();
            // Pictures are looked up in the template's own folder only.
            if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) ||
                file.startsWith(QLatin1Char('.')))
                fail(QStringLiteral("a kép fájlneve („%1”) egy fájl neve legyen a sablon mappájában").arg(file));
            // For a template at "forms/list.xml", the file "logo.png" becomes "forms/logo.png".
            const QString imagePath = QFileInfo(m_path).dir().filePath(file);
            // The picture is loaded while the template is read, so one that is missing or
            // unreadable makes the whole template fail here and not later at printing.
            if (!e.image.load(imagePath))
                fail(QStringLiteral("a(z) „%1” kép nem tölthető be").arg(imagePath));
            m_xml.skipCurrentElement();
            return e;
        }
        fail(QStringLiteral("ismeretlen elem: <%1>").arg(name));
    }

    QXmlStreamReader m_xml;
    QString m_path;
    // In force until the first font element; a template without one gets 9 point text wherever a
    // text element gives no size.
    TextStyle m_defaults = [] {
        TextStyle s;
        s.pointSize = 9;
        s.valign = VAlign::Middle;
        return s;
    }();
};

} // namespace

// Works on bytes already in memory, though image elements still read files from the folder of the
// path. Callers see faults in the template as FileError only.
ReportTemplate ReportTemplate::parse(const QByteArray &xml, const QString &path)
{
    try {
        return TemplateReader(xml, path).read();
    } catch (const TemplateFault &f) {
        throw FileError(QStringLiteral("A(z) „%1” nyomtatási sablon hibás (%2. sor, %3. oszlop): %4")
                            .arg(path)
                            .arg(f.line)
                            .arg(f.column)
                            .arg(f.what));
    }
}

ReportTemplate ReportTemplate::load(const QString &path)
{
    QFile file(path);
    // Tested before opening so that a missing file gets its own message; a folder of that name is
    // also reported as not found.
    if (!QFileInfo(path).isFile())
        throw FileError(QStringLiteral("A(z) „%1” nyomtatási sablon nem található.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("A(z) „%1” nyomtatási sablon nem olvasható: %2").arg(path, file.errorString()));
    // The whole file is in memory and closed before parsing starts. An empty file goes on to
    // parse, which refuses it for having no root element.
    const QByteArray xml = file.readAll();
    file.close();
    return parse(xml, path);
}

} // namespace vz
