// Printing on real CUPS printers: a private cupsd (scripts/local-cups; scripts/test starts one and
// passes it in VZ_TEST_CUPS_SERVER, else the test starts its own) whose printer is a cups-pdf
// queue. What the program prints goes through Qt's CUPS printing, the server's filters and the
// queue; the test reads each job's pages back from the PDF the queue wrote.
#include "data/errors.h"
#include "gut/batch_label.h"
#include "intake/livestock_tag.h"
#include "pdf_reader.h"
#include "print/print_output.h"
#include "print/report_engine.h"
#include "support/test_db.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

namespace {

const char *kListTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Beszállítók">
  <page size="A4" orientation="portrait" margin="38"/>
  <band type="pageHeader" height="40">
    <text x="0" y="0" width="718" height="30" size="16" bold="true" align="center">Beszállítói lista</text>
  </band>
  <band type="data" height="30">
    <text x="0" y="0" width="400" height="30">[nev]</text>
    <text x="400" y="0" width="100" height="30" align="right">[db]</text>
  </band>
  <band type="pageFooter" height="24">
    <text x="0" y="0" width="718" height="24" align="right">[PAGE]. oldal / [PAGES]</text>
  </band>
</report>
)";

QString runCommand(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// Whether the text read back from a job holds `expected`. The queue's PostScript step keeps the
// glyphs of the double-acute letters (ő, ű) but not which letters they are, so pdftotext reads
// them as another character: any one character stands for them.
bool printedLike(const QString &text, const QString &expected)
{
    static const QRegularExpression doubleAcute(QStringLiteral("[őűŐŰ]"));
    QStringList pieces = expected.split(doubleAcute);
    for (QString &piece : pieces)
        piece = QRegularExpression::escape(piece);
    return QRegularExpression(pieces.join(QLatin1Char('.'))).match(text).hasMatch();
}

} // namespace

class PrintOutputTest : public QObject {
    Q_OBJECT

    QString server, printer, outDir;
    std::unique_ptr<QTemporaryDir> ownCups; // set when this test started the server itself

    QStringList jobFiles() const { return QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }

    // The PDF of the one job printed since `before` was taken, once the queue has finished it.
    QString nextJob(const QStringList &before) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000) {
            QStringList added = jobFiles();
            for (const QString &f : before)
                added.removeAll(f);
            const QString pending = runCommand(QStringLiteral("lpstat"), {"-h", server, "-o", printer});
            if (added.size() == 1 && pending.trimmed().isEmpty())
                return QDir(outDir).filePath(added.first());
            QTest::qWait(100);
        }
        return QString();
    }

    intake::LivestockTag sampleTag() const
    {
        intake::LivestockTag tag;
        tag.description = QStringLiteral("Vágósertés");
        tag.supplierCode = QStringLiteral("1234567");
        tag.supplierName = QStringLiteral("Árvíztűrő Sertéstelep Kft.");
        tag.locality = QStringLiteral("Tölgyhát");
        tag.plates = QStringLiteral("ABC-123 / XYZ-987");
        tag.serialCaption = QStringLiteral("Sorszám:");
        tag.serial = QStringLiteral("2027/0042");
        tag.headCount = QStringLiteral("118");
        tag.pens = QStringLiteral("3 4");
        tag.arrivalDay = QStringLiteral("2027.01.04. nap");
        tag.arrivalHour = QStringLiteral("7 óra");
        return tag;
    }

private slots:
    void initTestCase()
    {
        server = qEnvironmentVariable("VZ_TEST_CUPS_SERVER");
        if (server.isEmpty()) {
            ownCups = std::make_unique<QTemporaryDir>();
            const QString script = TestServer::sourceDir() + QStringLiteral("/scripts/local-cups");
            int code = -1;
            const QString started = runCommand(script, {"start", ownCups->path()}, &code);
            QVERIFY2(code == 0, qPrintable(started));
            const QString env = runCommand(script, {"env", ownCups->path()});
            for (const QString &line : env.split('\n', Qt::SkipEmptyParts)) {
                const QString name = line.section('=', 0, 0), value = line.section('=', 1);
                qputenv(name.toUtf8().constData(), value.toUtf8());
            }
            server = qEnvironmentVariable("VZ_TEST_CUPS_SERVER");
        }
        printer = qEnvironmentVariable("VZ_TEST_CUPS_PRINTER");
        outDir = qEnvironmentVariable("VZ_TEST_CUPS_OUT");
        QVERIFY(!server.isEmpty() && !printer.isEmpty() && QDir(outDir).exists());
        // Before the first use of the CUPS library: this process prints on the private server only.
        qputenv("CUPS_SERVER", server.toUtf8());
    }
    void cleanupTestCase()
    {
        if (ownCups)
            runCommand(TestServer::sourceDir() + QStringLiteral("/scripts/local-cups"), {"stop", ownCups->path()});
    }

    // The printer dialog offers the machine's CUPS printers with the workstation's one chosen;
    // what is printed from it reaches that printer.
    void printDialogListsTheCupsPrinters()
    {
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(printer),
                 qPrintable(QPrinterInfo::availablePrinterNames().join(',')));
        QCOMPARE(QPrinterInfo::defaultPrinterName(), printer);

        QStringList offered;
        QString chosen;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
                QStringList items;
                for (int i = 0; i < box->count(); ++i)
                    items << box->itemText(i);
                if (items.contains(printer)) {
                    offered = items;
                    chosen = box->currentText();
                }
            }
            dialog->accept();
        });
        poll.start(50);
        const QStringList before = jobFiles();
        Page page;
        page.addText(QRectF(40, 40, 600, 40), QStringLiteral("Párbeszédből nyomtatott lap"), TextStyle::ofHeight(20));
        PrintOutput(PrintSettings{}).printWithDialog(nullptr, {page}, QStringLiteral("parbeszed"), 1);
        QVERIFY2(offered.contains(printer), qPrintable(offered.join(',')));
        QCOMPARE(chosen, printer);
        const QString job = nextJob(before);
        QVERIFY2(!job.isEmpty(), qPrintable(jobFiles().join(',')));
        QCOMPARE(pdfPageCount(job), 1);
        QVERIFY2(printedLike(squeezed(pdfText(job)), QStringLiteral("Párbeszédből nyomtatott lap")),
                 qPrintable(pdfText(job)));
    }

    // The livestock tag goes out with its copy count: one page per copy, each the whole tag.
    void livestockTagWithItsCopyCount_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void livestockTagWithItsCopyCount()
    {
        QFETCH(int, copies);
        const QStringList before = jobFiles();
        const QStringList files =
            PrintOutput(PrintSettings{}).print({livestockTagPage(sampleTag())}, QStringLiteral("barca"), copies);
        QVERIFY(files.isEmpty()); // on paper, not redirected
        const QString job = nextJob(before);
        QVERIFY2(!job.isEmpty(), qPrintable(jobFiles().join(',')));
        QCOMPARE(pdfPageCount(job), copies);
        for (int p = 1; p <= copies; ++p) {
            const QString text = squeezed(pdfText(job, p));
            for (const QString &part : {QStringLiteral("Árvíztűrő Sertéstelep Kft."), QStringLiteral("2027/0042"),
                                        QStringLiteral("ABC-123 / XYZ-987"), QStringLiteral("118")})
                QVERIFY2(printedLike(text, part),
                         qPrintable(QStringLiteral("page %1 misses %2:\n%3").arg(p).arg(part, text)));
        }
    }

    // A list report of two pages, laid out page by page, arrives whole and in order.
    void listReportArrivesPageByPage()
    {
        QStandardItemModel rows(0, 2);
        rows.setHorizontalHeaderLabels({QStringLiteral("nev"), QStringLiteral("db")});
        for (int i = 1; i <= 40; ++i)
            rows.appendRow({new QStandardItem(QStringLiteral("Beszállító %1").arg(i, 2, 10, QLatin1Char('0'))),
                            new QStandardItem(QString::number(i * 3))});
        const ReportTemplate tpl = ReportTemplate::parse(kListTemplate, QStringLiteral("lista.lrf"));
        ReportInput input;
        input.main = &rows;
        const ReportDocument document(tpl, input);
        QCOMPARE(document.pageCount(), 2);
        const QStringList before = jobFiles();
        PrintOutput(PrintSettings{}).print(document, QStringLiteral("beszallitoi_lista"), 1);
        const QString job = nextJob(before);
        QVERIFY2(!job.isEmpty(), qPrintable(jobFiles().join(',')));
        QCOMPARE(pdfPageCount(job), 2);
        const QString first = squeezed(pdfText(job, 1)), second = squeezed(pdfText(job, 2));
        QVERIFY2(first.contains(QStringLiteral("Beszállító 01 3")) && first.contains(QStringLiteral("1. oldal / 2")),
                 qPrintable(first));
        QVERIFY2(second.contains(QStringLiteral("Beszállító 40 120")) &&
                     second.contains(QStringLiteral("2. oldal / 2")),
                 qPrintable(second));
        QCOMPARE((first + second).count(QStringLiteral("Beszállító ")), 40);
    }

    // The batch label arrives with its text and a QR code that still reads.
    void batchLabelWithItsQrCode()
    {
        gut::BatchLabelData label;
        label.sorszam = QStringLiteral("B-2027-0007");
        label.tartalom = QStringLiteral("Vékonybél");
        label.tarolo = QStringLiteral("Hordó");
        label.kdatum = QStringLiteral("2027.01.04");
        label.napok = QStringLiteral("2027.01.02, 2027.01.04");
        label.db = QStringLiteral("12");
        const QStringList before = jobFiles();
        PrintOutput(PrintSettings{})
            .print({gut::batchLabelPage(label, gut::qrCodeImage(gut::qrText(label)))}, QStringLiteral("cimke"), 1);
        const QString job = nextJob(before);
        QVERIFY2(!job.isEmpty(), qPrintable(jobFiles().join(',')));
        QCOMPARE(pdfPageCount(job), 1);
        QVERIFY2(squeezed(pdfText(job)).contains(QStringLiteral("B-2027-0007")), qPrintable(pdfText(job)));
        QTemporaryDir pictures;
        int code = -1;
        runCommand(QStringLiteral("pdftoppm"), {"-r", "150", "-png", job, pictures.filePath("lap")}, &code);
        QCOMPARE(code, 0);
        const QStringList png = QDir(pictures.path()).entryList({QStringLiteral("*.png")});
        QCOMPARE(png.size(), 1);
        const QString decoded = runCommand(QStringLiteral("zbarimg"), {"-q", "--raw", pictures.filePath(png.first())});
        QVERIFY2(decoded.contains(QStringLiteral("B-2027-0007")), qPrintable(decoded));
    }

    // [print] printer chooses the workstation's printer by its CUPS name; a name the machine does
    // not know is told with the printers it has, and nothing is printed.
    void printerChosenByName()
    {
        PrintSettings named;
        named.printer = printer;
        QStringList before = jobFiles();
        PrintOutput(named).print({livestockTagPage(sampleTag())}, QStringLiteral("barca"), 1);
        QVERIFY(!nextJob(before).isEmpty());

        named.printer = QStringLiteral("nincs-ilyen-nyomtato");
        before = jobFiles();
        try {
            PrintOutput(named).print({livestockTagPage(sampleTag())}, QStringLiteral("barca"), 1);
            QFAIL("printed on an unknown printer");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("„nincs-ilyen-nyomtato” nyomtató nem található")),
                     qPrintable(e.text()));
            QVERIFY2(e.text().contains(printer), qPrintable(e.text()));
        }
        QTest::qWait(500);
        QCOMPARE(jobFiles(), before);
    }
};

QTEST_MAIN(PrintOutputTest)
#include "test_print_output.moc"
