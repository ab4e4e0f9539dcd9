#include "print/print_output.h"

#include "data/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace vz {

namespace {

QPageLayout layoutOf(const PageSource &pages)
{
    const std::shared_ptr<const Page> first = pages.pageCount() > 0 ? pages.page(0) : std::make_shared<const Page>();
    return QPageLayout(first->pageSize(), first->orientation(), QMarginsF(0, 0, 0, 0));
}

// The printer a print goes to: the one named in the settings, else the default. Throws when
// there is none, so nothing is painted for nowhere.
QPrinterInfo workstationPrinter(const QString &name)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        throw Error(QStringLiteral("Nincs telepített nyomtató."));
    if (!name.isEmpty()) {
        const QPrinterInfo named = QPrinterInfo::printerInfo(name);
        if (named.isNull())
            throw Error(QStringLiteral("A config.ini [print] printer beállításában megadott „%1” nyomtató nem "
                                       "található. Elérhető nyomtatók: %2")
                            .arg(name, QPrinterInfo::availablePrinterNames().join(QStringLiteral(", "))));
        return named;
    }
    const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    if (fallback.isNull())
        throw Error(QStringLiteral("Nincs alapértelmezett nyomtató beállítva (lpoptions -d NÉV), és a config.ini "
                                   "[print] printer beállítása is üres."));
    return fallback;
}

QString safeDocumentName(const QString &name)
{
    QString out;
    for (const QChar c : name.trimmed()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            out += c;
        else
            out += QLatin1Char('_');
    }
    return out.isEmpty() ? QStringLiteral("nyomtatas") : out;
}

} // namespace

PrintOutput::PrintOutput(const PrintSettings &settings) :
    m_pdfDir(settings.pdfDir.trimmed()), m_printer(settings.printer.trimmed())
{}

bool PrintOutput::redirectsToPdf() const
{
    return !m_pdfDir.isEmpty();
}

QString PrintOutput::pdfDir() const
{
    return m_pdfDir;
}

QString PrintOutput::pdfFileName(const QString &documentName, const QDateTime &when, int copy)
{
    return QStringLiteral("%1-%2-%3.pdf")
        .arg(safeDocumentName(documentName), when.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
        .arg(copy);
}

QStringList PrintOutput::writeRedirected(const PageSource &pages, const QString &documentName, int copies) const
{
    QDir dir(m_pdfDir);
    if (!dir.exists() && !QDir().mkpath(m_pdfDir))
        throw FileError(QStringLiteral("A(z) „%1” nyomtatási mappa nem hozható létre.").arg(m_pdfDir));
    // Two prints within the same millisecond must not overwrite each other: move the time stamp on.
    QDateTime when = QDateTime::currentDateTime();
    for (;;) {
        bool taken = false;
        for (int n = 1; n <= copies && !taken; ++n)
            taken = QFileInfo::exists(dir.filePath(pdfFileName(documentName, when, n)));
        if (!taken)
            break;
        when = when.addMSecs(1);
    }
    QStringList written;
    for (int n = 1; n <= copies; ++n) {
        const QString path = dir.filePath(pdfFileName(documentName, when, n));
        savePdf(pages, path, documentName);
        written << path;
    }
    return written;
}

QStringList PrintOutput::print(const PageList &pages, const QString &documentName, int copies) const
{
    return print(PageListSource::over(pages), documentName, copies);
}

QStringList PrintOutput::print(const PageSource &pages, const QString &documentName, int copies) const
{
    copies = qMax(1, copies);
    if (redirectsToPdf())
        return writeRedirected(pages, documentName, copies);
    QPrinter printer(workstationPrinter(m_printer), QPrinter::HighResolution);
    preparePrinter(printer, pages, documentName);
    printer.setCopyCount(copies);
    paintOnPrinter(printer, pages);
    return {};
}

QStringList PrintOutput::printWithDialog(QWidget *parent, const PageList &pages, const QString &documentName,
                                         int copies) const
{
    return printWithDialog(parent, PageListSource::over(pages), documentName, copies);
}

QStringList PrintOutput::printWithDialog(QWidget *parent, const PageSource &pages, const QString &documentName,
                                         int copies) const
{
    copies = qMax(1, copies);
    if (redirectsToPdf())
        return writeRedirected(pages, documentName, copies);
    QPrinter printer(workstationPrinter(m_printer), QPrinter::HighResolution);
    preparePrinter(printer, pages, documentName);
    printer.setCopyCount(copies);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Nyomtatás"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    paintOnPrinter(printer, pages);
    return {};
}

void PrintOutput::savePdf(const PageList &pages, const QString &path, const QString &title)
{
    savePdf(PageListSource::over(pages), path, title);
}

void PrintOutput::savePdf(const PageSource &pages, const QString &path, const QString &title)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(QStringLiteral("A(z) „%1” PDF fájl nem írható: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setPageLayout(layoutOf(pages));
        writer.setTitle(title.isEmpty() ? QFileInfo(path).completeBaseName() : title);
        writer.setCreator(QStringLiteral("Vezérlőpult"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw FileError(QStringLiteral("A(z) „%1” PDF fájl nem írható.").arg(path));
        if (pages.pageCount() == 0)
            PageRenderer::paint(painter, Page(), writer.logicalDpiX() / kUnitsPerInch);
        else
            PageRenderer::paintAll(painter, writer, pages);
        painter.end();
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("A(z) „%1” PDF fájl nem írható: %2").arg(path, file.errorString()));
}

void preparePrinter(QPrinter &printer, const PageList &pages, const QString &documentName)
{
    preparePrinter(printer, PageListSource::over(pages), documentName);
}

void preparePrinter(QPrinter &printer, const PageSource &pages, const QString &documentName)
{
    printer.setDocName(documentName);
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(pages));
}

void paintOnPrinter(QPrinter &printer, const PageSource &pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("A nyomtatás nem indítható a(z) „%1” nyomtatón.").arg(printer.printerName()));
    if (pages.pageCount() == 0)
        PageRenderer::paint(painter, Page(), printer.logicalDpiX() / kUnitsPerInch);
    else
        PageRenderer::paintAll(painter, printer, pages);
    painter.end();
}

} // namespace vz
