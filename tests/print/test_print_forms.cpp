// One-page printed forms: placed items painted to PDF through the print output, read back with
// pdftotext, pdffonts and pdfinfo; copies, the PDF folder setting, missing printers, paper sizes.
#include "app/app_context.h"
#include "app/config.h"
#include "data/database.h"
#include "data/errors.h"
#include "pdf_reader.h"
#include "print/page_layout.h"
#include "print/print_output.h"
#include "support/recording_dialogs.h"
#include "ui/report_preview.h"

#include <QApplication>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// A small tag-like form: a frame filling the printable area, a grey title band, captions and bold
// values in cells separated by rules, a wrapped note and a centred footer.
Page sampleForm()
{
    Page page;
    // The frame runs from x 38 to 756 (38 + 718) and from y 38 to 1085 (38 + 1047), which leaves
    // 38 units on each side of the 794 by 1123 page. The rules below end at the same 756, so frame
    // and rules must change together.
    const QRectF frame(38, 38, 718, 1047);
    page.addFrame(frame, 1.5);
    // The band ends at x 584 (38 + 546), where the vertical rule stands; the cell after it is 172
    // wide and so reaches the frame at 756.
    page.addBand(QRectF(38, 38, 546, 48));
    page.addText(QRectF(38, 38, 546, 48), QStringLiteral("Élőállat átvételi BÁRCA"),
                 TextStyle::ofHeight(27, true).aligned(HAlign::Centre, VAlign::Middle));
    page.addVerticalRule(584, 38, 86);
    page.addText(QRectF(584, 38, 172, 48), QStringLiteral("BÉRVÁGÁS"),
                 TextStyle::ofHeight(20, true).withUnderline().aligned(HAlign::Centre, VAlign::Middle));
    page.addHorizontalRule(38, 756, 86);
    page.addText(QRectF(42, 90, 140, 20), QStringLiteral("Beszállító kódja: "), TextStyle::ofHeight(16));
    page.addText(QRectF(42, 112, 140, 30), QStringLiteral("K-1234"), TextStyle::ofHeight(20, true));
    // This rule spans only the row between the horizontal rules at y 86 and y 158, so it meets
    // both and cuts neither the title band nor the note.
    page.addVerticalRule(182, 86, 158);
    page.addText(QRectF(186, 90, 560, 20), QStringLiteral("Beszállító neve: "), TextStyle::ofHeight(16));
    page.addText(QRectF(186, 112, 560, 30), QStringLiteral("Kovács és Társa Kft."),
                 TextStyle::ofHeight(20, true).withItalic());
    page.addHorizontalRule(38, 756, 158);
    TextStyle note = TextStyle::ofHeight(14);
    // formToPdfFolder depends on this text being too long for one line of 200 units, and looks for
    // its first, fourth and ninth word. Change the wording there as well.
    note.wrap = true;
    page.addText(QRectF(42, 170, 200, 80),
                 QStringLiteral("első második harmadik negyedik ötödik hatodik hetedik nyolcadik kilencedik"), note);
    page.addText(QRectF(38, 1060, 718, 16), QStringLiteral("Kovarét-ZB Kft. 2795. Tölgyhát, Kavicsdűlő, Külterület I."),
                 TextStyle::ofHeight(12).aligned(HAlign::Centre));
    return page;
}

// Only the horizontal extent is kept, because the tests using it check alignment and width, not
// height.
struct Word {
    QString text;
    double xMin, xMax;
};

// Word boxes of page 1 in points, from pdftotext -bbox.
QList<Word> wordBoxes(const QString &pdf)
{
    // When the tool fails, runTool returns a text without any word element, so the list comes back
    // empty; callers check that their words are present before measuring them.
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The y values are matched but not captured, so group 1 is xMin, group 2 xMax and group 3 the
    // text. Page marks are not tracked and entities such as &amp; stay encoded, so this suits
    // one-page PDFs with plain words.
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    QList<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

} // namespace

// Each test paints pages through PrintOutput or a preview window and judges the resulting files
// with poppler's tools, or the pixels of a rendered image. All output goes below the temporary
// directory, which is removed with the object.
class PrintFormsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    Config config;
    Database db{QStringLiteral("vz_test_print_forms_unused")};
    RecordingDialogs dialogs;
    // Built from the three members above, which must stay declared before it because members are
    // constructed in declaration order.
    AppContext ctx{config, db, dialogs};

    QString path(const QString &name) const { return QDir(work.path()).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // Set once for the whole run; relativePdfFolderIsBesideTheProgram expects a relative PDF
        // folder to be resolved against it.
        config.programDir = work.path();
    }

    // Runs before every test function and again before each data row, so changes a test makes to
    // printPdfDir do not reach the next one.
    void init()
    {
        dialogs.clear();
        // Each function and data row gets a folder of its own, such as "pdf-copies-three", so the
        // tests can compare exact file counts. Without a data row the tag is empty and the name
        // ends in a dash. The folder is not created here, so printing has to do it.
        config.printPdfDir = path(
            QStringLiteral("pdf-%1-%2").arg(QTest::currentTestFunction(), QString::fromUtf8(QTest::currentDataTag())));
        // Has to follow the change of printPdfDir, for the preview tests that print through ctx.
        // Tests that build a PrintOutput read the value from config through printSettings()
        // instead.
        ctx.applyConfig();
    }

    void formToPdfFolder()
    {
        const PrintOutput out(printSettings(config));
        QVERIFY(out.redirectsToPdf());
        const QStringList files = out.print({sampleForm()}, QStringLiteral("Élőállat bárca"), 1);
        QCOMPARE(files.size(), 1);
        // Comparing the whole listing shows that the returned path is the only file in the folder,
        // with no leftovers beside it.
        QCOMPARE(QDir(config.printPdfDir).entryList(QDir::Files), QStringList{QFileInfo(files.first()).fileName()});
        // The blank in the title becomes an underscore, then come groups of 8, 6 and 3 digits and
        // last the copy number, here 1.
        QVERIFY2(QRegularExpression(QStringLiteral("^Élőállat_bárca-\\d{8}-\\d{6}-\\d{3}-1\\.pdf$"))
                     .match(QFileInfo(files.first()).fileName())
                     .hasMatch(),
                 qPrintable(files.first()));
        QCOMPARE(pdfPageCount(files.first()), 1);
        const QString text = squeezed(pdfText(files.first()));
        for (const QString &t :
             {QStringLiteral("Élőállat átvételi BÁRCA"), QStringLiteral("BÉRVÁGÁS"),
              QStringLiteral("Beszállító kódja:"), QStringLiteral("K-1234"), QStringLiteral("Kovács és Társa Kft."),
              QStringLiteral("Kovarét-ZB Kft. 2795. Tölgyhát, Kavicsdűlő, Külterület I.")})
            QVERIFY2(text.contains(t), qPrintable(t + "\n" + text));
        // The wrapped note breaks into several lines inside its 200-unit rectangle.
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Counts lines holding at least one of three marker words. An unwrapped note would have
        // all three on one line and count 1, so 2 or more proves a break.
        int noteLines = 0;
        for (const QString &l : lines)
            noteLines += (l.contains(QStringLiteral("első")) || l.contains(QStringLiteral("negyedik")) ||
                          l.contains(QStringLiteral("kilencedik")))
                ? 1
                : 0;
        QVERIFY2(noteLines >= 2, qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("első második harmadik negyedik ötödik hatodik hetedik")));
    }

    // Items land where the layout puts them: 1 unit = 0.75 pt on the PDF page.
    void positionsAndAlignment()
    {
        Page page;
        page.addText(QRectF(100, 100, 400, 30), QStringLiteral("Balra"), TextStyle::ofHeight(16));
        page.addText(QRectF(100, 140, 400, 30), QStringLiteral("Középre"),
                     TextStyle::ofHeight(16).aligned(HAlign::Centre));
        page.addText(QRectF(100, 180, 400, 30), QStringLiteral("Jobbra"),
                     TextStyle::ofHeight(16).aligned(HAlign::Right));
        const QString pdf = path("igazitas.pdf");
        PrintOutput::savePdf({page}, pdf);
        // Keyed by text, so a repeated word would replace the earlier one; the texts on the page
        // must differ.
        QHash<QString, Word> byText;
        for (const Word &w : wordBoxes(pdf))
            byText.insert(w.text, w);
        // Checked before any lookup, because operator[] on a missing key would insert a default
        // Word and the failure would then look like a wrong position.
        QVERIFY(byText.contains("Balra") && byText.contains(QStringLiteral("Középre")) && byText.contains("Jobbra"));
        // The boxes start at 100 and are 400 wide, so their edges are at 75 and 375 pt and their
        // middle at 225 pt.
        const double left = 100 * 0.75, right = 500 * 0.75, centre = 300 * 0.75;
        QVERIFY2(qAbs(byText["Balra"].xMin - left) < 3, qPrintable(QString::number(byText["Balra"].xMin)));
        QVERIFY2(qAbs(byText["Jobbra"].xMax - right) < 3, qPrintable(QString::number(byText["Jobbra"].xMax)));
        const Word c = byText[QStringLiteral("Középre")];
        QVERIFY2(qAbs((c.xMin + c.xMax) / 2 - centre) < 3, qPrintable(QString::number((c.xMin + c.xMax) / 2)));
    }

    // A line wider than its box is set smaller to fit it, wherever it is aligned; a line that fits
    // keeps its size, and a wrapped text is left to its lines.
    void lineWiderThanItsBoxIsSetSmaller()
    {
        // Contains no blanks, so pdftotext reports it as a single word; the digit added to the
        // other two texts keeps their keys apart in the hash.
        const QString key = QStringLiteral("INTRA.EU.1244798");
        TextStyle small;
        small.pointSize = 8;
        Page page;
        page.addText(QRectF(100, 100, 70, 20), key, small);
        // Aligning a copy leaves small as it is for the wide box below.
        page.addText(QRectF(100, 200, 70, 20), key + "0", TextStyle(small).aligned(HAlign::Right));
        page.addText(QRectF(100, 300, 400, 20), key + "1", small);
        const QString pdf = path("szukites.pdf");
        PrintOutput::savePdf({page}, pdf);
        QHash<QString, Word> byText;
        for (const Word &w : wordBoxes(pdf))
            byText.insert(w.text, w);
        QVERIFY2(byText.contains(key) && byText.contains(key + "0") && byText.contains(key + "1"),
                 qPrintable(QStringList(byText.keys()).join(", ")));
        // The narrow box reaches from 75 to 127.5 pt, so it is 52.5 pt wide.
        const double left = 100 * 0.75, right = 170 * 0.75;
        const double natural = byText[key + "1"].xMax - byText[key + "1"].xMin; // the wide box's
        // Guards the test itself: if the text fitted the narrow box at its own size, the checks
        // below could pass without any shrinking.
        QVERIFY2(natural > right - left, "the key must be wider than the narrow box at its own size");
        for (const QString &text : {key, key + "0"}) {
            const Word w = byText[text];
            QVERIFY2(w.xMin >= left - 0.5 && w.xMax <= right + 0.5,
                     qPrintable(QStringLiteral("%1: %2-%3").arg(text).arg(w.xMin).arg(w.xMax)));
            // At least 47.25 of the 52.5 pt must be filled, so shrinking far more than the fit
            // requires also fails.
            QVERIFY2(w.xMax - w.xMin > (right - left) * 0.9, qPrintable(text)); // not smaller than needed
        }
        QVERIFY(qAbs(byText[key + "0"].xMax - right) < 1.5); // still right-aligned
    }

    void copies_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("files");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("three") << 3 << 3;
        // A count of zero still has to give one file.
        QTest::newRow("zero means one") << 0 << 1;
    }

    void copies()
    {
        QFETCH(int, copies);
        QFETCH(int, files);
        const QStringList written =
            PrintOutput(printSettings(config)).print({sampleForm()}, QStringLiteral("Mérlegjegy"), copies);
        QCOMPARE(written.size(), files);
        // Holds only because init() gave this data row a folder of its own.
        QCOMPARE(QDir(config.printPdfDir).entryList(QDir::Files).size(), files);
        for (int n = 1; n <= files; ++n) {
            // The list is in copy order: with three copies, written[2] ends in "-3.pdf".
            QVERIFY(written[n - 1].endsWith(QStringLiteral("-%1.pdf").arg(n)));
            QVERIFY(pdfText(written[n - 1]).contains(QStringLiteral("K-1234")));
        }
        // A second print never overwrites the first.
        PrintOutput(printSettings(config)).print({sampleForm()}, QStringLiteral("Mérlegjegy"), copies);
        // For three copies the folder now holds six files; a reused name would leave fewer.
        QCOMPARE(QDir(config.printPdfDir).entryList(QDir::Files).size(), 2 * files);
    }

    void arialIsLiberationSans()
    {
        const QString pdf = path("betu.pdf");
        PrintOutput::savePdf({sampleForm()}, pdf);
        const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans-Bold")), qPrintable(fonts));
        // Requires a blank or "-Regular" after the family name, so the bold face alone does not
        // satisfy it.
        QVERIFY2(fonts.contains(QRegularExpression(QStringLiteral("LiberationSans(\\s|-Regular)"))), qPrintable(fonts));
        QVERIFY2(!fonts.contains(QStringLiteral("DejaVu")), qPrintable(fonts));
        // QFontInfo tells which font is really used, whereas QFont would only repeat the requested
        // family.
        QCOMPARE(QFontInfo(fontFor(TextStyle(), 1.0, 96)).family(), QStringLiteral("Liberation Sans"));
    }

    void paperOrientation_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("portrait") << false << 595 << 842;
        QTest::newRow("landscape") << true << 842 << 595;
    }

    void paperOrientation()
    {
        QFETCH(bool, landscape);
        QFETCH(int, width);
        QFETCH(int, height);
        Page page(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // A4 is 210 by 297 mm, which at 96 units per inch rounds to 794 by 1123; landscape swaps
        // the two.
        QCOMPARE(qRound(page.sizeUnits().width()), landscape ? 1123 : 794);
        page.addText(QRectF(38, 38, 1000, 30), QStringLiteral("Fekvő vagy álló"));
        const QString pdf = path(QStringLiteral("papir-%1.pdf").arg(landscape));
        // The same page is passed twice so that the page count of 2 can be checked as well.
        PrintOutput::savePdf({page, page}, pdf);
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        const auto m =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)")).match(info);
        QVERIFY2(m.hasMatch(), qPrintable(info));
        QCOMPARE(qRound(m.captured(1).toDouble()), width);
        QCOMPARE(qRound(m.captured(2).toDouble()), height);
        QCOMPARE(pdfPageCount(pdf), 2);
    }

    void pictureIsPainted()
    {
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        Page page;
        page.addPicture(QRectF(100, 100, 200, 200), red);
        // At 96 dpi one unit is one pixel, so the coordinates below can be read directly as layout
        // units.
        const QImage shot = PageRenderer::toImage(page, 96);
        QCOMPARE(shot.size(), QSize(794, 1123));
        // Kept aspect: 200 wide, 100 high, centred vertically in the 200-unit box.
        QCOMPARE(QColor(shot.pixel(200, 200)), QColor(Qt::red));
        // The 40 by 20 picture is enlarged five times and covers y 150 to 250. This point is
        // inside the box but above the picture; the next one is left of the box.
        QCOMPARE(QColor(shot.pixel(200, 140)), QColor(Qt::white));
        QCOMPARE(QColor(shot.pixel(90, 200)), QColor(Qt::white));
    }

    void unwritablePdf()
    {
        const QString bad = path("nincs-ilyen-mappa/alatta/lap.pdf");
        try {
            // Must throw, which skips the QFAIL; the folders in the path do not exist, and the
            // message has to name the full path.
            PrintOutput::savePdf({sampleForm()}, bad);
            QFAIL("no error");
        } catch (const FileError &e) {
            QVERIFY2(e.text().contains(bad), qPrintable(e.text()));
        }
    }

    // Without the PDF folder and without an installed printer, printing is a clear message.
    void noPrinterInstalled()
    {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("this machine has a printer installed");
        // With a folder set the output would go to PDF and no printer would be looked for. init()
        // sets a folder again before the next test.
        config.printPdfDir.clear();
        ctx.applyConfig();
        const PrintOutput out(printSettings(config));
        QVERIFY(!out.redirectsToPdf());
        try {
            out.print({sampleForm()}, QStringLiteral("Bárca"), 1);
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.text(), QStringLiteral("Nincs telepített nyomtató."));
        }
        // The dialog route has to throw the same kind of error instead of opening a window that
        // nobody would answer.
        QVERIFY_THROWS_EXCEPTION(Error, out.printWithDialog(nullptr, {sampleForm()}, QStringLiteral("Bárca")));
    }

    void relativePdfFolderIsBesideTheProgram()
    {
        config.printPdfDir = QStringLiteral("PDF/nyomtatasok");
        const QStringList files = PrintOutput(printSettings(config)).print({sampleForm()}, QStringLiteral("lap"), 1);
        QCOMPARE(files.size(), 1);
        QCOMPARE(QFileInfo(files.first()).absolutePath(), QDir(work.path()).filePath("PDF/nyomtatasok"));
    }

    // A form shown in the preview window prints its copies into the PDF folder.
    void formPreviewPrintsCopies()
    {
        QPointer<ReportPreview> preview = showPagesPreview(ctx, nullptr, {sampleForm()}, QStringLiteral("címke"), 2);
        QVERIFY(preview->isVisible());
        // The copy count of 2 was given when the window was opened, so one print() call has to
        // write both files.
        preview->view()->print();
        QCOMPARE(QDir(config.printPdfDir).entryList({QStringLiteral("címke-*.pdf")}).size(), 2);
        preview->close();
        // The window deletes itself after closing, possibly only once events are processed, so the
        // check waits; the QPointer turns null at that moment.
        QTRY_VERIFY(preview.isNull());
    }

    // Qt's own preview window: not blocking, and its print button writes the PDF folder's files.
    void qtPreviewDialogPrintsToFolder()
    {
        QPointer<QPrintPreviewDialog> dialog =
            showPrintPreviewDialog(ctx, nullptr, {sampleForm()}, QStringLiteral("bárca"), 2);
        QVERIFY(dialog->isVisible());
        QAction *printAction = nullptr;
        // The button is found by its label, translated in Qt's own context so that it matches
        // whatever translation is loaded.
        for (QAction *a : dialog->findChildren<QAction *>())
            if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                printAction = a;
        QVERIFY(printAction);
        // Should a printer dialog open after all, close it so the test fails instead of hanging.
        QTimer::singleShot(5000, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        printAction->trigger();
        QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.shown()));
        QCOMPARE(QDir(config.printPdfDir).entryList({QStringLiteral("bárca-*.pdf")}).size(), 2);
        // Nothing here closes the window: after printing it has to go away by itself.
        QTRY_VERIFY(dialog.isNull());
    }
};

// Creates the QApplication that the fonts and windows need, then runs the slots. The moc include
// after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PrintFormsTest)
#include "test_print_forms.moc"
