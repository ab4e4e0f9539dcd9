// Report templates (templates/*.lrf), which a site may replace with its own: a template is either
// refused with one Hungarian message naming the file and the place, or it loads, lays out over a
// small data set and paints without fault.
#include "data/errors.h"
#include "fuzz_support.h"
#include "print/report_engine.h"
#include "print/report_template.h"

#include <QGuiApplication>
#include <QImage>
#include <QStandardItemModel>
#include <cstdint>

namespace {

QStandardItemModel *sampleData()
{
    static QStandardItemModel *model = [] {
        auto *m = new QStandardItemModel(3, 3);
        m->setHorizontalHeaderLabels({QStringLiteral("nev"), QStringLiteral("db"), QStringLiteral("SUM(db)")});
        const char *names[] = {"Kovács Béla", "Nagy [db] Éva", ""};
        for (int r = 0; r < 3; ++r) {
            m->setData(m->index(r, 0), QString::fromUtf8(names[r]));
            m->setData(m->index(r, 1), r == 2 ? QVariant(QStringLiteral("12,5")) : QVariant(r * 1000 + 7));
            m->setData(m->index(r, 2), QVariant(1e300));
        }
        return m;
    }();
    return model;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication<QGuiApplication>(argc, argv);
    // A picture the templates may name, beside the template.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(QDir(fuzz::scratchDir()).filePath(QStringLiteral("logo.png")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 20000)
        return -1;
    const QByteArray xml(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString path = QDir(fuzz::scratchDir()).filePath(QStringLiteral("minta.lrf"));
    vz::ReportTemplate tpl;
    try {
        tpl = vz::ReportTemplate::parse(xml, path);
    } catch (const vz::FileError &e) {
        fuzz::note(e.text());
        fuzz::checkMessage(e.text(), "template refusal");
        fuzz::check(e.text().startsWith(QStringLiteral("A(z) „%1” nyomtatási sablon hibás (").arg(path)),
                    "template refusal names the file and the place", e.text());
        return 0;
    }

    vz::ReportInput input;
    input.main = sampleData();
    input.second = sampleData();
    input.printDate = QDate(2024, 6, 20);
    input.variables = [](const QString &name) -> std::optional<QString> {
        if (name == QLatin1String("ures"))
            return std::nullopt;
        return QStringLiteral("érték \x01 ") + name;
    };
    const vz::PageList pages = vz::buildReport(tpl, input);
    fuzz::note(QStringLiteral("%1 pages").arg(pages.size()));
    fuzz::check(!pages.empty(), "a report without pages");
    // Three records cannot need more pages than bands run, whatever the heights, but for the pages
    // a band taller than a page goes on over: each of those holds at least one more of its lines,
    // texts or pictures.
    size_t printed = 0;
    for (const vz::Page &page : pages)
        for (const vz::PageItem &item : page.items())
            printed += item.kind == vz::PageItem::Kind::Text ? size_t(item.text.count(QLatin1Char('\n'))) + 1
                : item.kind == vz::PageItem::Kind::Picture   ? 1
                                                             : 0;
    const size_t bands = tpl.body.size() * 3 + 1;
    fuzz::check(pages.size() <= bands + printed, "more pages than bands and lines placed",
                QString::number(pages.size()));
    for (const vz::Page &page : pages)
        for (const QString &text : page.texts())
            fuzz::check(!text.contains(QChar(0x01)), "a page-number marker left on the page", text);
    // Painting at a small resolution exercises the same renderer as the preview and the printer.
    for (size_t p = 0; p < pages.size() && p < 3; ++p) {
        const QImage image = vz::PageRenderer::toImage(pages[p], 12.0);
        fuzz::check(!image.isNull(), "a page that does not paint");
    }
    return 0;
}
