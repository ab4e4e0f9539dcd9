// List reports from templates: built over a real query, written to PDF and read back with
// pdftotext; every shipped template; broken and missing templates; the preview window.
#include "data/errors.h"
#include "data/result_model.h"
#include "pdf_reader.h"
#include "print/print_output.h"
#include "print/report_engine.h"
#include "print/report_template.h"
#include "support/test_db.h"
#include "ui/guard.h"
#include "ui/report_preview.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// A small list template: header with variables, repeated column header, one data band, a summary
// with totals and page numbers in the footer. 30-unit rows make 46 rows run onto a second page.
const char *kListTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Próba lista">
  <page size="A4" orientation="portrait" margin="38"/>
  <font family="Arial" size="10"/>
  <band type="pageHeader" height="80">
    <text x="0" y="0" width="718" height="30" size="16" bold="true" align="center">Próba vágáslista</text>
    <text x="0" y="32" width="718" height="20">Időszak: [idoszak]</text>
    <text x="0" y="52" width="718" height="20">Ismeretlen: &lt;[nincs]&gt; Zárójel: [[x]]</text>
  </band>
  <band type="columnHeader" height="24">
    <fill x="0" y="0" width="718" height="24"/>
    <text x="0" y="0" width="300" height="24" bold="true">Tenyésztő neve</text>
    <text x="300" y="0" width="100" height="24" bold="true" align="right">Darab</text>
  </band>
  <band type="data" height="30">
    <text x="0" y="0" width="300" height="30">[tenyeszet]</text>
    <text x="300" y="0" width="100" height="30" align="right">[db]</text>
  </band>
  <band type="summary" height="40">
    <text x="0" y="10" width="718" height="24" bold="true">Összesen: [SUM(db)] db, [COUNT()] tétel, [COUNT(db)] kitöltött</text>
  </band>
  <band type="pageFooter" height="24">
    <text x="0" y="0" width="718" height="24" align="right">[PAGE]. oldal / [PAGES]</text>
  </band>
</report>
)";

// The main list followed by a second data set with its own header.
const char *kTwoSetTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <band type="columnHeader" height="24"><text x="0" y="0" width="300" height="24">Szállítmányok</text></band>
  <band type="data" height="20"><text x="0" y="0" width="300" height="20">[tenyeszet]</text></band>
  <band type="summary" height="24"><text x="0" y="0" width="300" height="24">Fő összesen: [SUM(db)]</text></band>
  <band type="title" height="24"><text x="0" y="0" width="300" height="24">Összesítés</text></band>
  <band type="data" height="20" source="second">
    <text x="0" y="0" width="300" height="20">[tenyeszet] összesen [osszesdb]</text>
  </band>
  <band type="summary" height="24" source="second"><text x="0" y="0" width="300" height="24">Második összesen: [SUM(osszesdb)]</text></band>
</report>
)";

// A report of several pages for comparing layouts item by item: a page header with a variable, the
// date and page numbers; a title with a count; a column header repeated on every page the data
// band runs onto; a data band (cells, an escaped bracket, a column asked in another case, a column
// the data set lacks); totals; a second data set; a band taller than the page; a page footer.
const char *kPagedTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Lapozás">
  <page size="A4" orientation="portrait" margin="38"/>
  <band type="pageHeader" height="60">
    <text x="0" y="0" width="718" height="24" size="14" bold="true" align="center">Lapozó próba</text>
    <text x="0" y="28" width="400" height="20">Időszak: [idoszak] ([DATE])</text>
    <text x="400" y="28" width="318" height="20" align="right">[PAGE]/[PAGES]</text>
    <rule x1="0" y1="56" x2="718" y2="56" line-width="1.5"/>
  </band>
  <band type="title" height="30">
    <text x="0" y="0" width="718" height="30" bold="true">Tételek, [COUNT()] sor</text>
  </band>
  <band type="columnHeader" height="24">
    <fill x="0" y="0" width="718" height="24"/>
    <text x="0" y="0" width="300" height="24" bold="true">Név</text>
    <text x="300" y="0" width="100" height="24" bold="true" align="right">Darab</text>
    <text x="420" y="0" width="200" height="24" bold="true">Megjegyzés</text>
  </band>
  <band type="data" height="30">
    <frame x="0" y="0" width="718" height="30" line-width="0.5" color="#808080"/>
    <text x="4" y="0" width="296" height="30">[nev] [[[db]]]</text>
    <text x="300" y="0" width="100" height="30" align="right">[DB]</text>
    <text x="420" y="0" width="200" height="30">[megjegyzes]&lt;[nincs]&gt;</text>
  </band>
  <band type="summary" height="40">
    <text x="0" y="10" width="718" height="24" bold="true">Összesen: [SUM(db)] db, [COUNT(db)] kitöltött; [idoszak]</text>
  </band>
  <band type="columnHeader" height="24" source="second">
    <text x="0" y="0" width="718" height="24" bold="true">Csoport</text>
  </band>
  <band type="data" height="20" source="second">
    <text x="0" y="0" width="300" height="20">[csoport]: [osszes] ([PAGE]. oldal)</text>
  </band>
  <band type="title" height="1100">
    <text x="0" y="0" width="718" height="40" size="16">Melléklet a(z) [PAGE]. oldalon</text>
    <text x="0" y="1060" width="718" height="30">Túlnyúló sor</text>
  </band>
  <band type="summary" height="30" source="second">
    <text x="0" y="0" width="718" height="30">Vége: [PAGES] oldal, [SUM(osszes)] a csoportokban</text>
  </band>
  <band type="pageFooter" height="24">
    <rule x1="0" y1="2" x2="718" y2="2" line-width="0.5"/>
    <text x="0" y="4" width="718" height="20" align="right">[PAGE]. oldal / [PAGES]</text>
  </band>
</report>
)";

// The rows of the paged report: 70 named rows, one without a quantity, remarks that repeat and one
// with a control character that never prints.
void fillPagedRows(QStandardItemModel &rows, QStandardItemModel &groups)
{
    // clear() also drops the columns and their headers, so the labels are set after it. The
    // reports find their columns by these labels.
    rows.clear();
    rows.setHorizontalHeaderLabels({QStringLiteral("nev"), QStringLiteral("db"), QStringLiteral("megjegyzes")});
    for (int i = 1; i <= 70; ++i) {
        // Row 7 gets the control character and every third row the remark "hűtött"; all others
        // stay empty. Row 7 prints as "xy".
        const QString remark = i == 7 ? QStringLiteral("x\x01y") : i % 3 == 0 ? QStringLiteral("hűtött") : QString();
        // Numbers are padded to two digits, so "Sor 03" is not the start of another name and
        // searches stay exact. Row 5 has no quantity, hence 69 filled ones and a sum of 2485 - 5 =
        // 2480.
        rows.appendRow({new QStandardItem(QStringLiteral("Sor %1").arg(i, 2, 10, QLatin1Char('0'))),
                        new QStandardItem(i == 5 ? QString() : QString::number(i)), new QStandardItem(remark)});
    }
    groups.clear();
    groups.setHorizontalHeaderLabels({QStringLiteral("csoport"), QStringLiteral("osszes")});
    // The three totals cover a plain number, a decimal comma and text that is no number. Their sum
    // is 12 + 7.5 = 19.5, with "x" adding nothing.
    for (const auto &[name, total] : {std::pair{"Első", "12"}, {"Második", "7,5"}, {"Harmadik", "x"}})
        groups.appendRow({new QStandardItem(QString::fromUtf8(name)), new QStandardItem(QString::fromUtf8(total))});
}

// Every item of a page, one line each: kind, place (to 1/100 unit), text and style.
QString describe(const Page &page)
{
    // Fixed notation with two decimals gives the same text in every locale and hides
    // floating-point noise below a hundredth of a unit.
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    // The line must begin with "page ", because pagedReference() splits the reference file at that
    // word.
    QStringList lines{QStringLiteral("page %1 %2x%3")
                          .arg(page.orientation() == QPageLayout::Portrait ? "portrait" : "landscape",
                               n(page.sizeUnits().width()), n(page.sizeUnits().height()))};
    // Items are listed in the order in which the page holds them, so a change in painting order
    // shows up as a difference too.
    for (const PageItem &item : page.items()) {
        // Built for every kind, although a rule is described by its two end points instead.
        const QString rect =
            QStringList{n(item.rect.x()), n(item.rect.y()), n(item.rect.width()), n(item.rect.height())}.join(
                QLatin1Char(' '));
        switch (item.kind) {
        case PageItem::Kind::Text:
            // The text goes in last. Each arg() call replaces the lowest marker left, so a percent
            // sign with a digit in the text cannot take the place of another value.
            lines << QStringLiteral("text %1 size=%2 bold=%3 align=%4 \"%5\"")
                         .arg(rect, n(item.style.pointSize))
                         .arg(int(item.style.bold))
                         .arg(int(item.style.align))
                         .arg(item.text);
            break;
        case PageItem::Kind::Frame:
            lines << QStringLiteral("frame %1 width=%2 %3").arg(rect, n(item.lineWidth), item.lineColor.name());
            break;
        case PageItem::Kind::Band:
            // A band is written as "fill", the name of the template element that makes it.
            lines << QStringLiteral("fill %1 %2").arg(rect, item.fill.name());
            break;
        case PageItem::Kind::Rule:
            lines << QStringLiteral("rule %1 %2 %3 %4 width=%5 %6")
                         .arg(n(item.line.x1()), n(item.line.y1()), n(item.line.x2()), n(item.line.y2()),
                              n(item.lineWidth), item.lineColor.name());
            break;
        case PageItem::Kind::Picture:
            // Just the place of a picture is compared, not its pixels.
            lines << QStringLiteral("picture %1").arg(rect);
            break;
        }
    }
    // The last line ends in a line break as well, as each entry of pagedReference() does; the two
    // are compared as whole strings.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The reference of the paged report (tests/print/data/paged_layout.txt), one entry per page.
QStringList pagedReference()
{
    // VZ_SOURCE_DIR has to point at the source tree. If the file cannot be opened, the result is
    // an empty list, which the page count check in pagedLayoutMatchesReference catches.
    QFile f(QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/print/data/paged_layout.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList pages;
    // Blank lines are skipped, so they may separate the pages in the file.
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Every "page " line opens a new entry and then becomes its first line through the append
        // below.
        if (line.startsWith(QLatin1String("page ")))
            pages << QString();
        // Lines ahead of the first "page " line belong to no entry and are dropped.
        if (!pages.isEmpty())
            pages.last() += line + QLatin1Char('\n');
    }
    return pages;
}

// The 35 templates the screens print.
const QStringList kTemplateNames = {"napivagas",
                                    "orvosinapivagas",
                                    "haviosszvagas",
                                    "havitetelesvagas",
                                    "evesosszvagas",
                                    "evesteteles",
                                    "evesnaponta",
                                    "vagas",
                                    "hetvege",
                                    "nyom_vagas",
                                    "nyom_besz",
                                    "beszall_ber",
                                    "beszall_cim",
                                    "beszall_datum",
                                    "beszall_rendszam",
                                    "beszall_tenyeszto",
                                    "sor-int_beszall",
                                    "integrator",
                                    "szemelykapu",
                                    "szennyeskb",
                                    "tisztaovezeti",
                                    "kabito",
                                    "kobzas",
                                    "ukobzas",
                                    "csomagoloteljes",
                                    "csomagolomegnev",
                                    "belvevo",
                                    "belvevodatumkozott",
                                    "belvevodatumkozottvevovel",
                                    "batchlist",
                                    "declaration",
                                    "beleslista",
                                    "karbantartohibalista",
                                    "karbantartoelvegzett",
                                    "eszkozhibalista"};

// A failed QVERIFY leaves just this helper, not its caller. The test is marked as failed but goes
// on.
void writeFile(const QString &path, const QByteArray &content)
{
    // Creates the folder of the file first, such as "templates", as QFile does not create folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Returns the first visible top-level window of type T, or null when there is none.
// brokenTemplates uses it to show that no preview was opened.
template <typename T> T *findVisible()
{
    // The list also holds hidden windows, which is why visibility is tested as well as the type.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

} // namespace

class ReportEngineTest : public QObject {
    Q_OBJECT

    TestEnv env{QStringLiteral("vz_test_print_report")};
    QTemporaryDir programDir; // a program directory with templates of the test's own
    // Holds 46 rows after initTestCase. Tests that refill or empty a model use one of their own,
    // because others depend on this row count and on the sum 1035.
    ResultModel slaughter;
    // Has one entry per call of the provider, including the calls that got no answer.
    QStringList asked; // variables the report asked for

    // The returned function refers to this object and writes to its list, so it must not outlive
    // the test class.
    VariableProvider answers()
    {
        return [this](const QString &name) -> std::optional<QString> {
            // Recorded before the answer is chosen, so that listReportToPdf can count requests for
            // the unknown name as well.
            asked << name;
            if (name == QLatin1String("idoszak"))
                return QStringLiteral("2024-06");
            // No value means that the variable prints as empty text; it is not an error.
            return std::nullopt;
        };
    }

    // Gives a path below the temporary program directory without creating anything.
    QString tempFile(const QString &name) const { return QDir(programDir.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(programDir.isValid());
        // VZ_KEEP_TEST_FILES=1 keeps the written PDFs for looking at them.
        if (!qEnvironmentVariableIsEmpty("VZ_KEEP_TEST_FILES")) {
            // Must be called before the object is destroyed, since QTemporaryDir deletes its
            // contents then.
            programDir.setAutoRemove(false);
            qInfo() << "files kept in" << programDir.path();
        }
        // Templates are looked up in the "templates" folder of the program directory. With the
        // files there, tests can load them by name the way a screen does.
        writeFile(tempFile("templates/proba.lrf"), kListTemplate);
        writeFile(tempFile("templates/ketto.lrf"), kTwoSetTemplate);
        // 46 slaughter records: quantities 1..45 and one left empty.
        for (int i = 1; i <= 46; ++i) {
            // The names are padded to two digits, so "Tenyésztő 3" matches rows 30 to 39 and not
            // row 3; listReportToPdf counts exactly those 10. Row 46 gets a null quantity and
            // separates COUNT(), which is 46, from COUNT(db), which is 45.
            env.db.exec(QStringLiteral("INSERT INTO vagas (datum, tenyeszet, db) VALUES (:pdatum, :ptenyeszet, :pdb)"),
                        {{"pdatum", "2024-06-03"},
                         {"ptenyeszet", QStringLiteral("Tenyésztő %1").arg(i, 2, 10, QLatin1Char('0'))},
                         {"pdb", i <= 45 ? QString::number(i) : QString()}});
        }
        // Sorted by ID, which is the order of insertion, so that the tests know which rows fall on
        // which page.
        env.db.fill(slaughter,
                    QStringLiteral("Select tenyeszet, db from vagas WHERE datum like :pdatum ORDER BY ID ASC"),
                    {{"pdatum", "2024-06%"}});
        // Checked here because page counts and totals in many tests start from these 46 rows.
        QCOMPARE(slaughter.rowCount(), 46);
    }

    void init()
    {
        // Tests of the shipped templates point programDir at the build directory; this puts it
        // back.
        env.config.programDir = programDir.path();
        // A test that prints sets a folder of its own and calls applyConfig() again.
        env.config.printPdfDir.clear();
        env.ctx.applyConfig();
        env.dialogs.clear();
        asked.clear();
    }

    void listReportToPdf()
    {
        const QString pdf = tempFile("lista.pdf");
        saveReportPdf(env.ctx, QStringLiteral("proba.lrf"), slaughter, answers(), pdf);
        // A page holds 30 rows of this template, so the 46 rows split into 30 and 16, and the
        // totals fit under the second part.
        QCOMPARE(pdfPageCount(pdf), 2);

        const QString first = squeezed(pdfText(pdf, 1));
        const QString second = squeezed(pdfText(pdf, 2));
        QVERIFY2(first.contains(QStringLiteral("Próba vágáslista")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("Időszak: 2024-06")));
        // An unanswered variable prints empty; a doubled bracket prints one bracket.
        QVERIFY2(first.contains(QStringLiteral("Ismeretlen: <> Zárójel: [x]")), qPrintable(first));
        // Name and quantity stand in two cells of one row, so they come out on one line.
        QVERIFY(first.contains(QStringLiteral("Tenyésztő 01 1")));
        QVERIFY(first.contains(QStringLiteral("1. oldal / 2")));
        // The totals belong after the last row, so the first page must not show them.
        QVERIFY(!first.contains(QStringLiteral("Összesen:")));
        // The page header and the column header repeat on the second page; the totals end the list.
        QVERIFY(second.contains(QStringLiteral("Próba vágáslista")));
        QVERIFY(second.contains(QStringLiteral("Tenyésztő neve Darab")));
        // The last row with a quantity. The next check covers row 46, which has to print although
        // its quantity is empty.
        QVERIFY(second.contains(QStringLiteral("Tenyésztő 45 45")));
        QVERIFY(second.contains(QStringLiteral("Tenyésztő 46")));
        // 1035 is 45 * 46 / 2. The empty quantity adds nothing to the sum, is counted as a row and
        // is not counted as filled.
        QVERIFY2(second.contains(QStringLiteral("Összesen: 1035 db, 46 tétel, 45 kitöltött")), qPrintable(second));
        QVERIFY(second.contains(QStringLiteral("2. oldal / 2")));
        // Every row printed exactly once.
        QCOMPARE((first + second).count(QStringLiteral("Tenyésztő 3")), 10);
        // Each variable is asked once, however often the pages show it.
        QCOMPARE(asked.count(QStringLiteral("idoszak")), 1);
        // An unanswered name is remembered like an answered one and is not asked again on the
        // second page.
        QCOMPARE(asked.count(QStringLiteral("nincs")), 1);
    }

    // The paged report against a reference of every item of every page (rows split at the same
    // places, the column header repeated, page numbers, totals, the band taller than the page).
    void pagedLayoutMatchesReference()
    {
        QStandardItemModel rows, groups;
        fillPagedRows(rows, groups);
        // Parsed from memory, so this test does not depend on any file in the template folder.
        const ReportTemplate tpl = ReportTemplate::parse(kPagedTemplate, QStringLiteral("lapozas.lrf"));
        ReportInput input;
        input.main = &rows;
        input.second = &groups;
        input.variables = answers();
        // A fixed date, because the reference text contains the printed [DATE] and would differ on
        // any other day.
        input.printDate = QDate(2024, 6, 20);
        const QStringList expected = pagedReference();
        // Also stops the test when the reference file was missing or could not be read, since the
        // list is empty then.
        QCOMPARE(expected.size(), 5);
        const PageList pages = buildReport(tpl, input);
        // Has to come before the loop, which uses the same index for both lists.
        QCOMPARE(int(pages.size()), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(describe(pages[size_t(i)]), expected[i]);

        // The document lays each page out when asked, in any order, again after it was let go.
        const ReportDocument document(tpl, input);
        QCOMPARE(document.pageCount(), expected.size());
        QCOMPARE(document.rowCount(DataSource::Main), 70);
        QCOMPARE(document.rowCount(DataSource::Second), 3);
        // Each of the five pages is asked for twice and out of order. Page numbers, repeated
        // headers and the place where a page's rows begin must not depend on which page was laid
        // out before.
        for (const int i : {4, 0, 2, 3, 1, 4, 2, 0, 3, 1})
            QCOMPARE(describe(*document.page(i)), expected[i]);
    }

    // A document holds what it prints from the moment it is made: the screen's next search refills
    // or empties the models and changes its variables while a preview still shows the document.
    void documentKeepsWhatItPrints()
    {
        QStandardItemModel rows, groups;
        fillPagedRows(rows, groups);
        // The provider below holds it by reference, so the later assignment would show in any page
        // that asked again.
        QString period = QStringLiteral("2024-06");
        // Counts the calls of the provider, to prove at the end that none came after construction.
        int asks = 0;
        const ReportTemplate tpl = ReportTemplate::parse(kPagedTemplate, QStringLiteral("lapozas.lrf"));
        ReportInput input;
        input.main = &rows;
        input.second = &groups;
        // Captures by reference, which is fine because the document and the variables live in the
        // same function.
        input.variables = [&](const QString &name) -> std::optional<QString> {
            ++asks;
            return name == QLatin1String("idoszak") ? std::optional<QString>(period) : std::nullopt;
        };
        input.printDate = QDate(2024, 6, 20);
        const QStringList expected = pagedReference();
        const ReportDocument document(tpl, input);
        // Taken right after construction, when the document must have asked for everything it
        // needs. This local name hides the member list.
        const int asked = asks;
        // One page is laid out before the models change and the others after it, so both cases are
        // covered.
        QCOMPARE(describe(*document.page(0)), expected[0]);

        // Another search: other values, fewer rows, another period.
        rows.setItem(40, 0, new QStandardItem(QStringLiteral("Átírt")));
        // Removes "Sor 51" to "Sor 70". The row replaced above has index 40, which is "Sor 41" on
        // the second page, so changed and missing rows would both be noticed.
        rows.removeRows(50, 20);
        groups.removeRows(0, 2);
        period = QStringLiteral("2025-01");
        // Fresh layouts are asked for here, and page() further down, so both ways to a page are
        // checked against changed models.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(describe(document.layOutPage(i)), expected[i]);
        // No rows at all, no columns.
        rows.clear();
        // After this both models have neither rows nor columns, so a document that still read from
        // them could not even find its columns by name.
        groups.clear();
        for (const int i : {4, 3, 2, 1, 0})
            QCOMPARE(describe(*document.page(i)), expected[i]);
        QCOMPARE(describe(document.layOutPage(2)), expected[2]);
        // Laying out pages, even several times, made no further call to the provider.
        QCOMPARE(asks, asked);
    }

    // Many pages: every row once, in order, 30 to a page, whichever page is laid out first.
    void manyPagesEveryRowOnce()
    {
        // Uses the column names of the list template, filled from memory instead of the database.
        QStandardItemModel rows(0, 2);
        rows.setHorizontalHeaderLabels({QStringLiteral("tenyeszet"), QStringLiteral("db")});
        for (int i = 1; i <= 1000; ++i)
            rows.appendRow({new QStandardItem(QStringLiteral("T%1").arg(i)), new QStandardItem(QString::number(i))});
        ReportInput input;
        // No provider and no second data set are given; the template's variables then print empty.
        input.main = &rows;
        const ReportTemplate tpl = ReportTemplate::parse(kListTemplate, QStringLiteral("proba.lrf"));
        const ReportDocument document(tpl, input);
        // The body runs from 142 (page header 80 and column header 24 under the 38 margin) to
        // 1060.5 (the footer 24 above the margin): 30 rows of 30; 1000 rows are 34 pages, the
        // last with 10 rows and the totals.
        QCOMPARE(document.pageCount(), 34);
        // From the last page to the first, so no page can profit from the layout of the one before
        // it.
        for (int p = document.pageCount() - 1; p >= 0; --p) {
            const QStringList texts = document.page(p)->texts();
            // Row names are picked out by their form, "T" and digits alone. Headings such as
            // "Tenyésztő neve" do not match.
            QStringList printed;
            for (const QString &t : texts)
                if (QRegularExpression(QStringLiteral("^T\\d+$")).match(t).hasMatch())
                    printed << t;
            QStringList wanted;
            // Page p, counted from 0, holds rows p * 30 + 1 to p * 30 + 30. The last one, p = 33,
            // starts at 991 and is cut off at 1000.
            for (int r = p * 30 + 1; r <= qMin(1000, p * 30 + 30); ++r)
                wanted << QStringLiteral("T%1").arg(r);
            // Compares the lists as wholes, so a missing, doubled or misplaced row fails alike.
            QCOMPARE(printed, wanted);
            QVERIFY(texts.contains(QStringLiteral("Tenyésztő neve")));
            // Printed page numbers start at 1 while p starts at 0.
            QVERIFY(texts.contains(QStringLiteral("%1. oldal / 34").arg(p + 1)));
            // The sum is 1000 * 1001 / 2 = 500500. The comparison with p == 33 demands the totals
            // on the last page and forbids them on all the others.
            QCOMPARE(texts.contains(QStringLiteral("Összesen: 500500 db, 1000 tétel, 1000 kitöltött")), p == 33);
        }
    }

    // A document of several pages saved as PDF, one page painted at a time, read back page by page.
    void documentToPdf()
    {
        QStandardItemModel rows, groups;
        fillPagedRows(rows, groups);
        ReportInput input;
        input.main = &rows;
        input.second = &groups;
        input.variables = answers();
        input.printDate = QDate(2024, 6, 20);
        // The template is a temporary that ends with this statement. The document is used further
        // on, so it must not keep a reference to it.
        const ReportDocument document(ReportTemplate::parse(kPagedTemplate, QStringLiteral("lapozas.lrf")), input);
        const QString pdf = tempFile("lapozas.pdf");
        PrintOutput::savePdf(document, pdf, QStringLiteral("lapozas"));
        // Pages 1 to 3 take 30, 31 and 9 rows, the band taller than a page follows on the fourth,
        // and what is left goes to the fifth.
        QCOMPARE(pdfPageCount(pdf), 5);
        // Pages count from 1 here, as pdftotext numbers them. The first page has the 30-unit title
        // and room for 30 rows; the second has no title and takes 31, up to "Sor 61".
        const std::vector<std::pair<int, QStringList>> cases = {
            {1,
             {"Lapozó próba", "Időszak: 2024-06 (2024. 06. 20.)", "Tételek, 70 sor", "Név Darab Megjegyzés",
              "Sor 01 [1] 1", "Sor 05 []", "Sor 07 [7] 7 xy<>", "Sor 30 [30] 30 hűtött<>", "1. oldal / 5"}},
            {2, {"2/5", "Név Darab Megjegyzés", "Sor 31 [31] 31", "Sor 61 [61] 61", "2. oldal / 5"}},
            {3,
             {"Név Darab Megjegyzés", "Sor 70 [70] 70", "Összesen: 2480 db, 69 kitöltött; 2024-06", "Csoport",
              "Második: 7,5 (3. oldal)", "3. oldal / 5"}},
            {4, {"Melléklet a(z) 4. oldalon", "4. oldal / 5"}},
            {5, {"Vége: 5 oldal, 19.5 a csoportokban", "5. oldal / 5"}},
        };
        // On a failure the message names the page and the text it lacks, then shows the whole
        // page.
        for (const auto &[page, wanted] : cases) {
            const QString text = squeezed(pdfText(pdf, page));
            for (const QString &w : wanted)
                QVERIFY2(text.contains(w),
                         qPrintable(QStringLiteral("page %1 lacks \"%2\":\n%3").arg(page).arg(w, text)));
        }
        // The lines below check both sides of the page breaks: row 31 does not start on the first
        // page, row 30 is not repeated on the second, and row 62 waits for the third.
        QVERIFY(!squeezed(pdfText(pdf, 1)).contains(QStringLiteral("Sor 31")));
        QVERIFY(!squeezed(pdfText(pdf, 2)).contains(QStringLiteral("Sor 30 ")));
        QVERIFY(!squeezed(pdfText(pdf, 2)).contains(QStringLiteral("Sor 62")));
        // The fourth page holds the tall band and no data rows, so the column header is not
        // repeated there.
        QVERIFY(!squeezed(pdfText(pdf, 4)).contains(QStringLiteral("Név Darab")));
    }

    // A row whose wrapped text needs more lines than its band holds grows: none of its text is cut,
    // the row below starts under it, the rule on the band's bottom edge goes down with it, and a
    // list of such rows breaks its pages by the rows' own heights.
    void wrappedTextGrowsItsRow()
    {
        const char *tpl = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Javítások">
  <page size="A4" orientation="portrait" margin="38"/>
  <band type="data" height="20">
    <text x="0" y="0" width="60" height="20" valign="top">[kod]</text>
    <text x="100" y="0" width="150" height="20" valign="top" wrap="true">[muvelet]</text>
    <rule x1="0" y1="20" x2="300" y2="20" line-width="0.5"/>
  </band>
</report>
)";
        QStandardItemModel model(0, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("kod"), QStringLiteral("muvelet")});
        const QString longText = QStringLiteral(
            "szivattyú szétszedve, tömítés cserélve, próbaüzem rendben; második nap: eszköz csere, új rendelés "
            "(szállító értesítve) végül");
        for (const QString &row : {QStringLiteral("rövid"), longText, QStringLiteral("rövid")})
            model.appendRow(
                {new QStandardItem(QStringLiteral("K%1").arg(model.rowCount() + 1)), new QStandardItem(row)});
        ReportInput input;
        input.main = &model;
        const ReportDocument document(ReportTemplate::parse(tpl, QStringLiteral("javitas.lrf")), input);
        QCOMPARE(document.pageCount(), 1);
        const QString pdf = tempFile("javitas.pdf");
        PrintOutput::savePdf(document, pdf, QStringLiteral("javitas"));
        const QString text = squeezed(pdfText(pdf));
        QVERIFY2(text.contains(QStringLiteral("végül")), qPrintable(text)); // the last line is printed
        // The third row's code stands below every line of the second row's text.
        const QString bbox = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const auto top = [&](const QString &word) {
            const QRegularExpression re(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\"[^>]*>%1</word>")
                                            .arg(QRegularExpression::escape(word)));
            const auto m = re.match(bbox);
            return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
        };
        QVERIFY2(top("végül") > 0 && top("K3") > top("végül"),
                 qPrintable(QStringLiteral("végül at %1, K3 at %2").arg(top("végül")).arg(top("K3"))));

        // Pages break by the grown heights: forty long rows do not fit where forty short ones do.
        QStandardItemModel many(0, 2);
        many.setHorizontalHeaderLabels({QStringLiteral("kod"), QStringLiteral("muvelet")});
        for (int i = 0; i < 40; ++i)
            many.appendRow({new QStandardItem(QString::number(i)), new QStandardItem(QStringLiteral("rövid"))});
        input.main = &many;
        QCOMPARE(ReportDocument(ReportTemplate::parse(tpl, QStringLiteral("javitas.lrf")), input).pageCount(), 1);
        for (int i = 0; i < 40; ++i)
            many.item(i, 1)->setText(longText);
        QVERIFY(ReportDocument(ReportTemplate::parse(tpl, QStringLiteral("javitas.lrf")), input).pageCount() > 1);
    }

    // A row taller than a whole page goes on over the page breaks: every line of it is printed once,
    // in order, inside the page bodies; the rows around it keep their places; its boxes continue on
    // each page and its bottom rule follows its last line. A row that fits on a fresh page still
    // moves there whole.
    void rowTallerThanAPageGoesOn()
    {
        const char *tpl = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Javítások">
  <page size="A4" orientation="portrait" margin="38"/>
  <band type="pageHeader" height="40">
    <text x="0" y="0" width="718" height="30" size="14" bold="true">Javítások</text>
  </band>
  <band type="columnHeader" height="24">
    <text x="0" y="0" width="100" height="24" bold="true">Kód</text>
    <text x="100" y="0" width="400" height="24" bold="true">Művelet</text>
  </band>
  <band type="data" height="20">
    <frame x="0" y="0" width="500" height="20" line-width="0.5"/>
    <text x="2" y="0" width="96" height="20" valign="top">[kod]</text>
    <text x="100" y="0" width="400" height="20" valign="top" wrap="true">[muvelet]</text>
    <rule x1="0" y1="20" x2="718" y2="20" line-width="0.5" color="#b0b0b0"/>
  </band>
  <band type="summary" height="30">
    <text x="0" y="4" width="718" height="20">Vége: [COUNT()] sor</text>
  </band>
  <band type="pageFooter" height="24">
    <text x="0" y="0" width="718" height="24" align="right">[PAGE]. oldal / [PAGES]</text>
  </band>
</report>
)";
        const auto lines = [](const QString &prefix, int count) {
            QStringList out;
            for (int i = 1; i <= count; ++i)
                out << QStringLiteral("%1s%2 bejegyzés").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
            return out.join(QLatin1Char('\n'));
        };
        // 40 short rows fill most of page one; a 40-line row fits a page of its own; a 150-line row
        // does not fit any page; a short row closes the list.
        QStandardItemModel model(0, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("kod"), QStringLiteral("muvelet")});
        for (int i = 1; i <= 40; ++i)
            model.appendRow(
                {new QStandardItem(QStringLiteral("K%1").arg(i)), new QStandardItem(QStringLiteral("rövid"))});
        model.appendRow({new QStandardItem(QStringLiteral("K41")), new QStandardItem(lines(QStringLiteral("a"), 40))});
        model.appendRow({new QStandardItem(QStringLiteral("K42")), new QStandardItem(lines(QStringLiteral("b"), 150))});
        model.appendRow({new QStandardItem(QStringLiteral("K43")), new QStandardItem(QStringLiteral("utolsó"))});
        ReportInput input;
        input.main = &model;
        const ReportDocument document(ReportTemplate::parse(tpl, QStringLiteral("hosszu.lrf")), input);
        QVERIFY(document.pageCount() >= 4);

        // Page by page: which lines of the long rows each holds, its frames and bottom rules.
        QStringList seen;
        int rules = 0;
        for (int p = 0; p < document.pageCount(); ++p) {
            const std::shared_ptr<const Page> page = document.page(p);
            QStringList here;
            int frames = 0, kods = 0;
            for (const PageItem &item : page->items()) {
                if (item.kind == PageItem::Kind::Text) {
                    for (const QString &line : item.text.split(QLatin1Char('\n')))
                        if (QRegularExpression(QStringLiteral("^[ab]s\\d{3} ")).match(line).hasMatch())
                            here << line.left(5);
                    // Every item lies inside the page body (under the header, above the footer).
                    if (item.text.contains(QStringLiteral("bejegyzés"))) {
                        QVERIFY2(item.rect.top() >= 38 + 40 - 0.01, qPrintable(item.text.left(20)));
                        QVERIFY2(item.rect.bottom() <= 1122.52 - 38 - 24 + 0.01,
                                 qPrintable(QStringLiteral("page %1: %2 ends at %3")
                                                .arg(p + 1)
                                                .arg(item.text.left(20))
                                                .arg(item.rect.bottom())));
                    }
                    if (QRegularExpression(QStringLiteral("^K\\d+$")).match(item.text).hasMatch())
                        ++kods;
                }
                if (item.kind == PageItem::Kind::Frame) {
                    ++frames;
                    QVERIFY(item.rect.bottom() <= 1122.52 - 38 - 24 + 0.01);
                }
                if (item.kind == PageItem::Kind::Rule && item.lineColor == QColor(0xb0, 0xb0, 0xb0))
                    ++rules;
            }
            // The row that fits a page of its own is not split: page one holds none of it.
            if (p == 0) {
                QVERIFY2(here.isEmpty(), qPrintable(here.join(QLatin1Char(' '))));
                QCOMPARE(kods, 40);
            }
            // A box on every page a row reaches, also where the row only goes on.
            QVERIFY2(frames >= kods && frames > 0, qPrintable(QStringLiteral("page %1").arg(p + 1)));
            seen << here;
        }
        QStringList wanted;
        for (int i = 1; i <= 40; ++i)
            wanted << QStringLiteral("as%1").arg(i, 3, 10, QLatin1Char('0'));
        for (int i = 1; i <= 150; ++i)
            wanted << QStringLiteral("bs%1").arg(i, 3, 10, QLatin1Char('0'));
        // The lines a long text is broken into are where the renderer puts them.
        TextStyle style;
        style.wrap = true;
        const std::vector<WrappedLine> broken = wrappedTextLines(lines(QStringLiteral("b"), 150), 400, style);
        QCOMPARE(int(broken.size()), 150);
        QCOMPARE(broken[41].text, QStringLiteral("bs042 bejegyzés"));
        QVERIFY(qAbs(broken.back().bottom - wrappedTextHeight(lines(QStringLiteral("b"), 150), 400, style)) < 0.01);
        QCOMPARE(seen, wanted);
        QCOMPARE(rules, 43); // each row's bottom rule once, under its last line
        // The 40-line row stands whole on page two; the 150-line row starts under it.
        const QStringList second = document.page(1)->texts();
        QVERIFY(second.contains(QStringLiteral("K41")) && second.contains(QStringLiteral("K42")));

        // Read back from the PDF: every line in order, the last row and the total after them.
        const QString pdf = tempFile("hosszu-sor.pdf");
        PrintOutput::savePdf(document, pdf, QStringLiteral("hosszu"));
        QCOMPARE(pdfPageCount(pdf), document.pageCount());
        QStringList read;
        int after = -1;
        const std::vector<PdfWord> words = pdfWords(pdf);
        for (size_t i = 0; i < words.size(); ++i) {
            if (QRegularExpression(QStringLiteral("^[ab]s\\d{3}$")).match(words[i].text).hasMatch())
                read << words[i].text;
            if (words[i].text == QLatin1String("K43"))
                after = int(read.size());
        }
        QCOMPARE(read, wanted);
        QCOMPARE(after, int(wanted.size()));
        QVERIFY(squeezed(pdfText(pdf, pdfPageCount(pdf))).contains(QStringLiteral("Vége: 43 sor")));
    }

    // Every shipped template whose body has a wrapping text, fed a 90-line text there (a long work
    // log, a long list of slaughter days): all 90 lines come back from the PDF once each, in order,
    // inside the page bodies, no word printed over another, the rows around it in their places.
    void longWrappedTextOnShippedTemplates_data()
    {
        QTest::addColumn<QString>("name");
        const QDir dir(QDir(TestServer::buildDir()).filePath(QStringLiteral("templates")));
        QStringList names;
        for (const QString &f : dir.entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name)) {
            const ReportTemplate tpl = ReportTemplate::load(dir.filePath(f));
            bool wraps = false;
            for (const ReportBand &band : tpl.body)
                for (const ReportElement &e : band.elements)
                    wraps = wraps || (e.kind == ReportElement::Kind::Text && e.style.wrap);
            if (wraps)
                names << f;
        }
        for (const char *expected : {"karbantartoelvegzett.lrf", "karbantartohibalista.lrf", "eszkozhibalista.lrf"})
            QVERIFY2(names.contains(QString::fromLatin1(expected)), qPrintable(names.join(QLatin1Char(' '))));
        for (const QString &f : names)
            QTest::newRow(qPrintable(f)) << f;
    }

    void longWrappedTextOnShippedTemplates()
    {
        QFETCH(QString, name);
        env.config.programDir = TestServer::buildDir();
        env.ctx.applyConfig();
        const ReportTemplate tpl = loadReportTemplate(env.ctx, name);

        // The names each text asks for: the columns of each data set, and the variables; those in
        // wrapping texts get the long text.
        static const QRegularExpression bracket(QStringLiteral("\\[([^\\[\\]]+)\\]"));
        static const QStringList builtIn{QStringLiteral("PAGE"), QStringLiteral("PAGES"), QStringLiteral("DATE"),
                                         QStringLiteral("TIME")};
        std::array<QStringList, 2> columns;
        std::array<QStringList, 2> wrappedColumns;
        QStringList wrappedVariables;
        for (const ReportBand &band : tpl.body) {
            const int set = band.source == DataSource::Main ? 0 : 1;
            for (const ReportElement &e : band.elements) {
                if (e.kind != ReportElement::Kind::Text)
                    continue;
                for (auto it = bracket.globalMatch(e.text); it.hasNext();) {
                    const QString n = it.next().captured(1).trimmed();
                    if (builtIn.contains(n) || n.contains(QLatin1Char('(')))
                        continue;
                    if (band.type == BandType::Data) {
                        if (!columns[size_t(set)].contains(n))
                            columns[size_t(set)] << n;
                        if (e.style.wrap && !wrappedColumns[size_t(set)].contains(n))
                            wrappedColumns[size_t(set)] << n;
                    } else if (e.style.wrap && !wrappedVariables.contains(n)) {
                        wrappedVariables << n;
                    }
                }
            }
        }
        // Each long text has its own marker: f<field>s<line>; every seventh line is long enough to
        // wrap in its box as well.
        int fields = 0;
        const auto longText = [&] {
            ++fields;
            QStringList out;
            for (int i = 1; i <= 90; ++i)
                out << QStringLiteral("f%1s%2 %3")
                           .arg(fields)
                           .arg(i, 2, 10, QLatin1Char('0'))
                           .arg(i % 7 == 0 ? QStringLiteral("szivattyú szétszedve, tömítés és csapágy cserélve, "
                                                            "próbaüzem rendben lezajlott")
                                           : QStringLiteral("ellenőrizve"));
            return out.join(QLatin1Char('\n'));
        };
        std::array<QStandardItemModel, 2> models;
        for (size_t set = 0; set < 2; ++set) {
            models[set].setColumnCount(int(columns[set].size()));
            models[set].setHorizontalHeaderLabels(columns[set]);
            for (int r = 1; r <= 3; ++r) {
                QList<QStandardItem *> cells;
                for (const QString &c : columns[set])
                    cells << new QStandardItem(r == 2 && wrappedColumns[set].contains(c)
                                                   ? longText()
                                                   : QStringLiteral("R%1x%2").arg(r).arg(set));
                models[set].appendRow(cells);
            }
        }
        QHash<QString, QString> variables;
        for (const QString &v : wrappedVariables)
            variables.insert(v, longText());
        QVERIFY2(fields > 0, qPrintable(name));

        const QString pdf = tempFile(QStringLiteral("hosszu-") + name + QStringLiteral(".pdf"));
        saveReportPdf(
            env.ctx, name, models[0],
            [&](const QString &n) -> std::optional<QString> { return variables.value(n, QStringLiteral("V")); }, pdf,
            &models[1]);
        QVERIFY(pdfPageCount(pdf) > 1);

        // The page body in points.
        const double paper = Page(tpl.orientation, tpl.pageSize).sizeUnits().height();
        double headers = 0, footers = 0;
        for (const ReportBand &b : tpl.pageHeaders)
            headers += b.height;
        for (const ReportBand &b : tpl.pageFooters)
            footers += b.height;
        const double bodyTop = (tpl.margins.top() + headers) * 0.75;
        const double bodyBottom = (paper - tpl.margins.bottom() - footers) * 0.75;

        const std::vector<PdfWord> words = pdfWords(pdf);
        static const QRegularExpression marker(QStringLiteral("^f(\\d+)s(\\d\\d)$"));
        std::vector<QStringList> read(size_t(fields) + 1);
        std::array<int, 2> firstRow{-1, -1}, lastRow{-1, -1}; // where rows R1 and R3 are read
        std::vector<std::pair<int, int>> markerSpan(size_t(fields) + 1, {-1, -1});
        for (size_t i = 0; i < words.size(); ++i) {
            const PdfWord &w = words[i];
            const QRegularExpressionMatch m = marker.match(w.text);
            if (m.hasMatch()) {
                const int f = m.captured(1).toInt();
                QVERIFY(f >= 1 && f <= fields);
                read[size_t(f)] << m.captured(2);
                if (markerSpan[size_t(f)].first < 0)
                    markerSpan[size_t(f)].first = int(i);
                markerSpan[size_t(f)].second = int(i);
                QVERIFY2(w.box.top() >= bodyTop - 0.5 && w.box.bottom() <= bodyBottom + 0.5,
                         qPrintable(QStringLiteral("%1 on page %2 at %3-%4 outside the body %5-%6")
                                        .arg(w.text)
                                        .arg(w.page)
                                        .arg(w.box.top())
                                        .arg(w.box.bottom())
                                        .arg(bodyTop)
                                        .arg(bodyBottom)));
            }
            for (int set = 0; set < 2; ++set) {
                if (w.text.startsWith(QStringLiteral("R1x%1").arg(set)) && firstRow[size_t(set)] < 0)
                    firstRow[size_t(set)] = int(i);
                if (w.text.startsWith(QStringLiteral("R3x%1").arg(set)))
                    lastRow[size_t(set)] = int(i);
            }
            // No word is printed over another.
            for (size_t j = i + 1; j < words.size() && words[j].page == w.page; ++j) {
                const QRectF overlap = w.box.intersected(words[j].box);
                QVERIFY2(
                    overlap.width() < 0.5 || overlap.height() < 0.5,
                    qPrintable(QStringLiteral("page %1: \"%2\" over \"%3\"").arg(w.page).arg(w.text, words[j].text)));
            }
        }
        QStringList all;
        for (int i = 1; i <= 90; ++i)
            all << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        for (int f = 1; f <= fields; ++f)
            QCOMPARE(read[size_t(f)], all);
        // A long work log's row stands between the rows before and after it.
        int f = int(wrappedVariables.size());
        for (int set = 0; set < 2; ++set) {
            for (int c = 0; c < wrappedColumns[size_t(set)].size(); ++c) {
                ++f;
                QVERIFY2(firstRow[size_t(set)] >= 0 && firstRow[size_t(set)] < markerSpan[size_t(f)].first,
                         qPrintable(name));
                QVERIFY2(lastRow[size_t(set)] > markerSpan[size_t(f)].second, qPrintable(name));
            }
        }
    }

    void totalsOfDecimalsAndPrintDate()
    {
        QStandardItemModel model(0, 2);
        // The column is called "DB" while the template asks for SUM(db).
        model.setHorizontalHeaderLabels({QStringLiteral("tenyeszet"), QStringLiteral("DB")});
        // The values add up as 1.5 + 2.25 + 10 = 13.75, with "abc" left out.
        for (const QString &v :
             {QStringLiteral("1.5"), QStringLiteral("2,25"), QStringLiteral("abc"), QStringLiteral("10")})
            model.appendRow({new QStandardItem(QStringLiteral("x")), new QStandardItem(v)});
        // This report has just a summary band and no page element. It must still give one page,
        // and the data rows are read for the total although no band prints them.
        const ReportTemplate tpl = ReportTemplate::parse(
            R"(<report><band type="summary" height="30"><text x="0" y="0" width="700" height="30">Összeg=[SUM(db)] Dátum=[DATE]</text></band></report>)",
            QStringLiteral("mem.lrf"));
        ReportInput input;
        input.main = &model;
        // Set by hand, so that the expected text does not depend on the day of the run.
        input.printDate = QDate(2024, 6, 20);
        const PageList pages = buildReport(tpl, input);
        QCOMPARE(pages.size(), size_t(1));
        // Column names match without regard to case; a decimal comma counts, other text does not.
        QCOMPARE(pages[0].texts(), QStringList{QStringLiteral("Összeg=13.75 Dátum=2024. 06. 20.")});
    }

    void secondDataSet()
    {
        QStandardItemModel summary(0, 2);
        // The name "tenyeszet" exists in both data sets. Bands with source="second" must take it
        // from this one.
        summary.setHorizontalHeaderLabels({QStringLiteral("tenyeszet"), QStringLiteral("osszesdb")});
        summary.appendRow({new QStandardItem(QStringLiteral("Kovács")), new QStandardItem(QStringLiteral("30"))});
        summary.appendRow({new QStandardItem(QStringLiteral("Szabó")), new QStandardItem(QStringLiteral("12"))});
        const QString pdf = tempFile("ketto.pdf");
        // The name is given without its extension, and an empty provider stands for a screen
        // without variables. The second data set is passed last.
        saveReportPdf(env.ctx, QStringLiteral("ketto"), slaughter, {}, pdf, &summary);
        const QString text = squeezed(pdfText(pdf));
        // The totals of the main list use its 46 rows alone; the second set's 30 + 12 = 42 is
        // summed separately below.
        QVERIFY(text.contains(QStringLiteral("Fő összesen: 1035")));
        QVERIFY(text.contains(QStringLiteral("Kovács összesen 30")));
        QVERIFY(text.contains(QStringLiteral("Szabó összesen 12")));
        QVERIFY(text.contains(QStringLiteral("Második összesen: 42")));
        // Bands print in the order of the template: the title of the second part comes after the
        // totals of the first.
        QVERIFY(text.indexOf(QStringLiteral("Összesítés")) > text.indexOf(QStringLiteral("Fő összesen")));
    }

    void shippedTemplates_data()
    {
        QTest::addColumn<QString>("name");
        // Taken from the build directory, where the templates lie beside the program as they are
        // shipped.
        const QDir dir(QDir(TestServer::buildDir()).filePath(QStringLiteral("templates")));
        const QStringList files = dir.entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name);
        // Without this check an empty folder would give no data rows, and no template would be
        // tested at all.
        QVERIFY(!files.isEmpty());
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }

    // Every shipped template loads and renders with an empty data set, its title and page number shown.
    void shippedTemplates()
    {
        QFETCH(QString, name);
        // Makes the loader find the shipped templates instead of the test's own; init() resets it
        // before the next row.
        env.config.programDir = TestServer::buildDir();
        env.ctx.applyConfig();
        // Has no columns either, so each column a template names is missing. That must print as
        // empty text and not as an error.
        QStandardItemModel empty;
        const ReportTemplate tpl = loadReportTemplate(env.ctx, name);
        const QString pdf = tempFile(name + QStringLiteral(".pdf"));
        // The empty model serves as both data sets, because some templates may have bands for the
        // second.
        saveReportPdf(env.ctx, name, empty, {}, pdf, &empty);
        const QString text = pdfText(pdf);
        // With no rows to print, header, totals and footer have to fit on one sheet.
        QCOMPARE(pdfPageCount(pdf), 1);
        QVERIFY2(text.contains(QStringLiteral("1. oldal / 1")), qPrintable(text));
        // Looks for the first word of the title alone, since a longer title may be broken over
        // lines. Titles that contain a variable, or that merely repeat the file name, are not
        // looked for.
        if (!tpl.title.isEmpty() && !tpl.title.contains(QLatin1Char('[')) &&
            tpl.title != QFileInfo(name).completeBaseName())
            QVERIFY2(squeezed(text).contains(squeezed(tpl.title).split(QLatin1Char(' ')).first()), qPrintable(text));
    }

    void everyTemplateNameIsShipped()
    {
        // Starts from the names that screens use, while shippedTemplates starts from the files
        // that exist. A template missing from the folder is noticed only here.
        for (const QString &name : kTemplateNames)
            QVERIFY2(QFileInfo::exists(QDir(TestServer::buildDir()).filePath("templates/" + name + ".lrf")),
                     qPrintable(name));
    }

    // A shipped list over real rows: the slaughter list shows the screen's variables and rows.
    void shippedTemplateWithRows()
    {
        env.config.programDir = TestServer::buildDir();
        env.ctx.applyConfig();
        // A model of its own, because this template needs more columns than slaughter has.
        ResultModel daily;
        // The test rows fill just datum, tenyeszet and db. The other columns come back without
        // values and print empty.
        env.db.fill(daily,
                    QStringLiteral("Select bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,sorszam,bervagas from vagas "
                                   "WHERE datum like :pdatum ORDER BY ID ASC"),
                    {{"pdatum", "2024-06-03%"}});
        const QString pdf = tempFile("napivagas.pdf");
        // The provider answers the two names this check looks at; any other variable of the
        // template prints empty.
        saveReportPdf(
            env.ctx, QStringLiteral("napivagas.lrf"), daily,
            [](const QString &n) -> std::optional<QString> {
                if (n == QLatin1String("osszesen"))
                    return QStringLiteral("1035");
                if (n == QLatin1String("datum"))
                    return QStringLiteral("2024. 06. 03.");
                return std::nullopt;
            },
            pdf);
        // No page number is given, so the text of all pages is searched.
        const QString text = squeezed(pdfText(pdf));
        QVERIFY2(text.contains(QStringLiteral("Napi vágás")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Vágás napja: 2024. 06. 03.")));
        QVERIFY(text.contains(QStringLiteral("Tenyésztő 17")));
        // 1035 is the sum of the quantities 1 to 45, the same figure that the rows add up to.
        QVERIFY(text.contains(QStringLiteral("Összesen: 1035 db")));
        // The numbers are left open, as the page count depends on the row height in the shipped
        // template.
        QVERIFY(text.contains(QStringLiteral("oldal / ")));
    }

    void brokenTemplates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
        // A part of the message that tells the causes apart; the message must also contain the
        // path of the file.
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "hianyzo.lrf" << QByteArray() << "nem található";
        // The text element is not closed, so the XML reader itself reports the error. The rows
        // further down are well-formed XML with contents that the template parser must refuse.
        QTest::newRow("malformed xml") << "rossz.lrf"
                                       << QByteArray("<report><band type=\"data\" height=\"20\"><text x=\"0\"></band>")
                                       << "hibás";
        QTest::newRow("not xml") << "szoveg.lrf" << QByteArray("csak szöveg") << "hibás";
        QTest::newRow("unknown element") << "elem.lrf" << QByteArray("<report><table/></report>") << "ismeretlen elem";
        QTest::newRow("bad number") << "szam.lrf" << QByteArray("<report><band type=\"data\" height=\"sok\"/></report>")
                                    << "nem szám";
        // Qt's number conversion accepts "inf" as a valid double, so the parser needs a check of
        // its own; an infinite height would break the page calculation.
        QTest::newRow("infinite height") << "vegtelen.lrf"
                                         << QByteArray("<report><band type=\"data\" height=\"inf\"/></report>")
                                         << "nem szám";
        // "nan" converts without an error as well, and comparisons with it are false, so a plain
        // range check could let it through.
        QTest::newRow("font size not a number")
            << "nan.lrf"
            << QByteArray("<report><band type=\"data\" height=\"9\"><text x=\"0\" y=\"0\" width=\"9\" "
                          "height=\"9\" size=\"nan\">x</text></band></report>")
            << "nem szám";
        QTest::newRow("unknown band") << "sav.lrf" << QByteArray("<report><band type=\"group\" height=\"2\"/></report>")
                                      << "ismeretlen sávtípus";
    }

    // A missing or broken template is one message naming the file; nothing opens, nothing prints.
    void brokenTemplates()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // The same folder that the loader searches, so the path can be compared with the one in
        // the message.
        const QString path = tempFile("templates/" + file);
        // Makes sure that the "missing" row, whose content is empty, finds no file.
        QFile::remove(path);
        if (!content.isEmpty())
            writeFile(path, content);
        // Each data row gets a folder of its own, so that the last check cannot see files from
        // another row.
        env.config.printPdfDir = tempFile("nyomtatas-" + file);
        env.ctx.applyConfig();

        QWidget screen;
        screen.show();
        // guard() catches the error, shows it through the recorded dialogs and returns false, as
        // it would for a user's click.
        const bool ok = guard(env.ctx, &screen, [&] { showReport(env.ctx, &screen, file, slaughter, answers()); });
        QVERIFY(!ok);
        QCOMPARE(env.dialogs.errors.size(), 1);
        const QString message = env.dialogs.errors.first();
        // The message may show the path with the separators of the platform or with slashes; both
        // are accepted.
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)) || message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY(!findVisible<ReportPreview>());
        // A failed report must not close or hide the window that asked for it.
        QVERIFY(screen.isVisible());

        // Called without guard() this time, so the exception itself arrives and its type can be
        // checked.
        QVERIFY_THROWS_EXCEPTION(FileError, printReport(env.ctx, file, slaughter, answers()));
        // The folder may not have been created at all, or it may exist without files; either way
        // nothing was printed.
        QVERIFY(!QDir(env.config.printPdfDir).exists() || QDir(env.config.printPdfDir).isEmpty());
    }

    void templateNames()
    {
        // The four spellings below, with and without extension and with a "templates" prefix in
        // backslashes, must all lead to this one path.
        const QString expected = QDir(programDir.path()).filePath("templates/napivagas.lrf");
        QCOMPARE(reportTemplatePath(env.ctx, QStringLiteral("napivagas.lrf")), expected);
        QCOMPARE(reportTemplatePath(env.ctx, QStringLiteral("napivagas")), expected);
        QCOMPARE(reportTemplatePath(env.ctx, QStringLiteral("\\templates\\napivagas.lrf")), expected);
        QCOMPARE(reportTemplatePath(env.ctx, QStringLiteral("templates\\napivagas.lrf")), expected);
    }

    // The preview window: page navigation, zoom, print (to the PDF folder), save as PDF, close.
    void previewWindow()
    {
        // The print button writes here instead of asking for a printer, which would block the
        // test.
        env.config.printPdfDir = tempFile("elonezet");
        env.ctx.applyConfig();
        QWidget screen;
        screen.show();
        // showReport() returns while the window is still open. QPointer tells later whether it was
        // destroyed.
        QPointer<ReportPreview> preview = showReport(env.ctx, &screen, QStringLiteral("proba"), slaughter, answers());
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(!preview->isModal());
        // Buttons and labels are found by object name, so renaming them in the window breaks these
        // lookups and not the compilation.
        auto *pageLabel = preview->findChild<QLabel *>(QStringLiteral("pageLabel"));
        auto *zoomLabel = preview->findChild<QLabel *>(QStringLiteral("zoomLabel"));
        QVERIFY(pageLabel && zoomLabel);
        QCOMPARE(pageLabel->text(), QStringLiteral("1 / 2. oldal"));
        auto *next = preview->findChild<QToolButton *>(QStringLiteral("nextPage"));
        auto *prev = preview->findChild<QToolButton *>(QStringLiteral("previousPage"));
        // There is nothing before the first page, and after one step forward nothing behind the
        // second. The button that leads nowhere has to be disabled.
        QVERIFY(!prev->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(pageLabel->text(), QStringLiteral("2 / 2. oldal"));
        QVERIFY(!next->isEnabled());
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(pageLabel->text(), QStringLiteral("1 / 2. oldal"));

        auto *canvas = preview->findChild<PageCanvas *>();
        // Kept from before the zoom, to show that the canvas itself grows and not just the label.
        const int width = canvas->width();
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("zoomIn")), Qt::LeftButton);
        QCOMPARE(zoomLabel->text(), QStringLiteral("125%"));
        QVERIFY(canvas->width() > width);
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("zoomOut")), Qt::LeftButton);
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("zoomOut")), Qt::LeftButton);
        // Two steps out from 125% lead to 80%.
        QCOMPARE(zoomLabel->text(), QStringLiteral("80%"));
        // The page is really painted: the canvas is not blank.
        const QImage shot = canvas->grab().toImage();
        // Looks at every second pixel in both directions and stops at the first dark one. The
        // limit of 100 leaves out white paper and light grey fills.
        bool ink = false;
        for (int y = 0; y < shot.height() && !ink; y += 2)
            for (int x = 0; x < shot.width() && !ink; x += 2)
                ink = qGray(shot.pixel(x, y)) < 100;
        QVERIFY(ink);

        // Printing runs within the click, so its files can be counted directly afterwards.
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("printButton")), Qt::LeftButton);
        QVERIFY2(env.dialogs.errors.isEmpty(), qPrintable(env.dialogs.shown()));
        // The file name starts with the name of the report, and "-1" marks the first copy.
        const QStringList printed = QDir(env.config.printPdfDir).entryList({QStringLiteral("proba-*-1.pdf")});
        QCOMPARE(printed.size(), 1);
        // The totals stand on the second page, so finding them shows that printing took the whole
        // report and not just the page in view.
        QVERIFY(squeezed(pdfText(QDir(env.config.printPdfDir).filePath(printed.first())))
                    .contains(QStringLiteral("Összesen: 1035 db")));

        // Given without an extension on purpose; the file is expected below under the name with
        // ".pdf" added.
        const QString saved = tempFile("mentett");
        // The recorded dialog takes its answer from this queue, so the name must be queued before
        // the click.
        env.dialogs.saveNames.enqueue(saved);
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("savePdfButton")), Qt::LeftButton);
        QCOMPARE(env.dialogs.saveSuffixes, QStringList{QStringLiteral("pdf")});
        QCOMPARE(pdfPageCount(saved + ".pdf"), 2);
        // Cancelling the save dialog writes nothing and shows nothing.
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("savePdfButton")), Qt::LeftButton);
        // The queue was used up by the first save, so the second dialog counts as cancelled.
        QVERIFY(env.dialogs.errors.isEmpty() && env.dialogs.messages.isEmpty());

        QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        // Closing destroys the window from the event loop, so the check waits for it.
        QTRY_VERIFY(preview.isNull());
    }

    // A preview of many pages goes to the last page and saves every page, though the screen has run
    // another search meanwhile: the preview shows and saves what it was opened with.
    void previewOfALongReportOutlivesTheSearch()
    {
        // 700 rows: 24 pages of 30.
        ResultModel rows;
        // Cells are stored row after row, name and then quantity, 1400 values in all. setRows()
        // splits them by the number of column names.
        std::vector<QVariant> cells;
        for (int r = 0; r < 700; ++r) {
            cells.push_back(QStringLiteral("Sor %1").arg(r + 1));
            cells.push_back(QString::number(r % 46));
        }
        // Filled directly and not from the database, so the shared 46 records stay as they are.
        rows.setRows({QStringLiteral("tenyeszet"), QStringLiteral("db")}, std::move(cells));

        QWidget screen;
        screen.show();
        QPointer<ReportPreview> preview = showReport(env.ctx, &screen, QStringLiteral("proba"), rows, answers());
        QVERIFY(preview);
        auto *pageLabel = preview->findChild<QLabel *>(QStringLiteral("pageLabel"));
        // 700 / 30 is 23 full pages and 10 rows more, so the last page is the 24th.
        QCOMPARE(pageLabel->text(), QStringLiteral("1 / 24. oldal"));

        // The screen's next search finds nothing.
        env.db.fill(rows, QStringLiteral("Select tenyeszet, db from vagas WHERE datum like :pdatum ORDER BY ID ASC"),
                    {{"pdatum", "1999%"}});
        // The model that the preview was opened with is now empty. Everything checked below must
        // come from what the preview kept.
        QCOMPARE(rows.rowCount(), 0);

        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("lastPage")), Qt::LeftButton);
        QCOMPARE(pageLabel->text(), QStringLiteral("24 / 24. oldal"));
        // The view counts pages from 0 and the label from 1, so 23 here is "24" there.
        QCOMPARE(preview->view()->currentPage(), 23);
        QVERIFY(!preview->findChild<QToolButton *>(QStringLiteral("nextPage"))->isEnabled());
        // The texts of the laid-out page are compared as whole items, not as parts of a longer
        // text.
        const QStringList last = preview->view()->page(23)->texts();
        QVERIFY2(last.contains(QStringLiteral("Sor 700")), qPrintable(last.join(QLatin1Char('|'))));
        QVERIFY(last.contains(QStringLiteral("24. oldal / 24")));
        // The variable keeps the answer it had when the preview was opened.
        QVERIFY(last.contains(QStringLiteral("Időszak: 2024-06")));
        // Row 690 is the last one of the page before, as 23 * 30 = 690; this page begins with row
        // 691.
        QVERIFY(!last.contains(QStringLiteral("Sor 690")));
        // Page texts alone do not prove that anything is drawn, so the canvas is searched for dark
        // pixels after the jump.
        const QImage shot = preview->findChild<PageCanvas *>()->grab().toImage();
        bool ink = false;
        for (int y = 0; y < shot.height() && !ink; y += 2)
            for (int x = 0; x < shot.width() && !ink; x += 2)
                ink = qGray(shot.pixel(x, y)) < 100;
        QVERIFY(ink);

        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("firstPage")), Qt::LeftButton);
        QCOMPARE(pageLabel->text(), QStringLiteral("1 / 24. oldal"));
        // contains() on the list needs an exact item, so "Sor 10" would not be taken for "Sor 1".
        QVERIFY(preview->view()->page(0)->texts().contains(QStringLiteral("Sor 1")));

        // This name already has its extension, which must not be added a second time.
        const QString saved = tempFile("hosszu.pdf");
        env.dialogs.saveNames.enqueue(saved);
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("savePdfButton")), Qt::LeftButton);
        QVERIFY2(env.dialogs.errors.isEmpty(), qPrintable(env.dialogs.shown()));
        // All pages are saved, although the window shows the first one and the model has no rows.
        QCOMPARE(pdfPageCount(saved), 24);
        const QString lastText = squeezed(pdfText(saved, 24));
        QVERIFY2(lastText.contains(QStringLiteral("Sor 700")), qPrintable(lastText));
        QVERIFY(lastText.contains(QStringLiteral("24. oldal / 24")));
        preview->close();
        QTRY_VERIFY(preview.isNull());
    }

    // The embeddable view shows a report inside a screen's own window and keeps it on a failure.
    void embeddedView()
    {
        QWidget screen;
        // The screen is the parent and deletes the view, so there is no delete here.
        auto *view = new ReportView(env.ctx, &screen);
        screen.show();
        view->showReport(QStringLiteral("proba"), slaughter, answers());
        // The view lays out the same 46 rows as the preview window, hence again 2 pages.
        QCOMPARE(view->pageCount(), 2);
        QVERIFY_THROWS_EXCEPTION(FileError, view->showReport(QStringLiteral("nincsilyen"), slaughter, answers()));
        // The failed call must not touch the report on show, so the template has to be loaded
        // before the old pages are given up.
        QCOMPARE(view->pageCount(), 2);
        view->clear();
        // An empty view has 0 pages, and its label says so in words instead of showing "1 / 0".
        QCOMPARE(view->pageCount(), 0);
        QCOMPARE(view->findChild<QLabel *>(QStringLiteral("pageLabel"))->text(), QStringLiteral("Nincs oldal"));
    }
};

// Creates the QApplication that the windows and the text layout need. The moc output follows
// because the class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(ReportEngineTest)
#include "test_report_engine.moc"
