#pragma once
// Sending pages out: to the workstation's printer without a dialog (with a copy count), through the
// printer dialog, to a PDF file, or into a preview. Printers are the CUPS queues the machine
// reaches; the workstation's printer is `[print] printer` (PrintSettings::printer) or, when that
// is empty, the CUPS default (lpoptions -d).
//
// The setting `[print] pdf_dir` (PrintSettings::pdfDir) turns every print into PDF files in that
// folder instead of paper: one file per printed copy, named
// "<document>-<yyyyMMdd-HHmmss-zzz>-<n>.pdf" with n = 1..copies (a relative folder is taken
// beside the program; it is created when missing). The printer dialog is then not shown.
#include "print/page_layout.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace vz {

struct PrintSettings {
    QString pdfDir; // absolute folder for redirected prints; empty prints on paper
    QString printer; // the CUPS printer (queue) of this workstation; empty: the CUPS default
};

class PrintOutput {
public:
    explicit PrintOutput(const PrintSettings &settings);

    // True when prints go to PDF files (the pdf_dir setting), and that folder.
    bool redirectsToPdf() const;
    QString pdfDir() const;

    // Every output takes the pages one at a time from a page source (a page list or a report
    // document built page by page) and paints them in order.

    // Prints on the workstation's printer without a dialog. Returns the PDF files written when
    // redirected, else an empty list. Throws vz::Error "Nincs telepített nyomtató." when the
    // machine has no printer, and an Error naming the printer when the one set is not there
    // (nothing is printed then).
    QStringList print(const PageSource &pages, const QString &documentName, int copies = 1) const;
    QStringList print(const PageList &pages, const QString &documentName, int copies = 1) const;

    // Shows the printer dialog (every CUPS printer, the workstation's chosen, copies preset) and
    // prints where the user chose; an empty list and nothing printed when cancelled. Redirected:
    // writes the PDFs without a dialog.
    QStringList printWithDialog(QWidget *parent, const PageSource &pages, const QString &documentName,
                                int copies = 1) const;
    QStringList printWithDialog(QWidget *parent, const PageList &pages, const QString &documentName,
                                int copies = 1) const;

    // Writes the pages as one PDF to `path` (overwritten), on the first page's paper. Throws
    // vz::FileError naming the file when it cannot be written.
    static void savePdf(const PageSource &pages, const QString &path, const QString &title = QString());
    static void savePdf(const PageList &pages, const QString &path, const QString &title = QString());

    // The file name a redirected print of `documentName` gets for copy n (without the folder).
    static QString pdfFileName(const QString &documentName, const QDateTime &when, int copy);

private:
    QStringList writeRedirected(const PageSource &pages, const QString &documentName, int copies) const;

    QString m_pdfDir;
    QString m_printer;
};

// Sets a printer to paint whole sheets in page units: the pages' paper and orientation, no margins.
void preparePrinter(QPrinter &printer, const PageSource &pages, const QString &documentName);
void preparePrinter(QPrinter &printer, const PageList &pages, const QString &documentName);
// Paints the pages on a prepared printer; throws vz::Error when the printer cannot be started.
void paintOnPrinter(QPrinter &printer, const PageSource &pages);

} // namespace vz
