#pragma once
// Showing and printing list reports and printed forms on screen:
//  - PageCanvas: paints one page at a zoom factor;
//  - ReportView: an embeddable preview with zoom, page navigation, print and PDF save;
//  - ReportPreview: the stand-alone, non-modal preview window (a ReportView and "Bezárás").
// And the entry points screens call to print through a template (see report_engine.h for the
// variables and templates/README.md for the template format).
#include "print/page_layout.h"
#include "print/report_engine.h"
#include "ui/screen_context.h"

#include <QWidget>
#include <memory>

class QAbstractItemModel;
class QPrintPreviewDialog;
class QLabel;
class QScrollArea;
class QToolButton;
class QPushButton;

namespace vz {

class PageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PageCanvas(QWidget *parent = nullptr);
    void setPage(const Page *page); // not owned; nullptr shows nothing
    void setZoom(double zoom); // 1.0 = the paper's real size on a 96 dpi screen
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Page *m_page = nullptr;
    double m_zoom = 1.0;
};

class ReportView : public QWidget {
    Q_OBJECT
public:
    explicit ReportView(ScreenContext &ctx, QWidget *parent = nullptr);

    // Shows pages built elsewhere; documentName names print jobs and PDF files, copies is the
    // number of copies a print makes.
    void setPages(PageList pages, const QString &documentName, int copies = 1);
    // Shows a document whose pages are taken from it one at a time (a report document lays out
    // only the pages shown, printed or saved). nullptr shows nothing.
    void setSource(std::shared_ptr<const PageSource> source, const QString &documentName, int copies = 1);
    // Loads the template, makes the report's document from the data and shows it (throws
    // vz::FileError for a missing or broken template; the view then keeps what it showed).
    void showReport(const QString &templateName, const QAbstractItemModel &data, const VariableProvider &vars,
                    const QAbstractItemModel *second = nullptr);
    void clear();

    // The document shown (nullptr when empty) and one of its pages (0-based, < pageCount()).
    const std::shared_ptr<const PageSource> &source() const { return m_source; }
    std::shared_ptr<const Page> page(int index) const;
    QString documentName() const { return m_documentName; }
    int currentPage() const { return m_current; } // 0-based; -1 when empty
    int pageCount() const { return m_source ? m_source->pageCount() : 0; }
    double zoom() const;

public slots:
    void zoomIn();
    void zoomOut();
    void setZoom(double zoom);
    void goToPage(int index);
    void firstPage() { goToPage(0); }
    void previousPage() { goToPage(m_current - 1); }
    void nextPage() { goToPage(m_current + 1); }
    void lastPage() { goToPage(pageCount() - 1); }

public:
    // Prints through the printer dialog (or to the PDF folder of the pdf_dir setting); returns the
    // PDF files written when redirected. Throws vz::Error when nothing can be printed.
    QStringList print();
    // Asks for a file name (ctx.dialogs, default suffix "pdf") and saves the pages; the empty
    // text when cancelled.
    QString savePdf();

signals:
    void pageChanged(int index);

private:
    void updateState();

    ScreenContext &m_ctx;
    std::shared_ptr<const PageSource> m_source;
    std::shared_ptr<const Page> m_shown; // the page on the canvas
    QString m_documentName;
    int m_copies = 1;
    int m_current = -1;
    PageCanvas *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QToolButton *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
    QToolButton *m_zoomIn = nullptr, *m_zoomOut = nullptr;
    QToolButton *m_print = nullptr, *m_save = nullptr;
};

// The stand-alone preview window: not modal, deleted when closed.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(ScreenContext &ctx, PageList pages, const QString &documentName, int copies = 1,
                  QWidget *parent = nullptr);
    ReportPreview(ScreenContext &ctx, std::shared_ptr<const PageSource> source, const QString &documentName,
                  int copies = 1, QWidget *parent = nullptr);
    ReportView *view() const { return m_view; }

private:
    ReportView *m_view = nullptr;
};

// The template file of a name as screens give it: "napivagas.lrf", "napivagas" or
// "\templates\napivagas.lrf" all mean templates/napivagas.lrf in the program directory.
QString reportTemplatePath(const ScreenContext &ctx, const QString &templateName);
ReportTemplate loadReportTemplate(const ScreenContext &ctx, const QString &templateName);

// Loads the template and makes the report's document (throws vz::FileError for the template). A
// model being filled in the background (ui/data_grid.h) is waited for first, with a progress
// window; when its fill fails or the user stops waiting, vz::Error and nothing is made. The
// document holds what it prints (report_engine.h): the models and the variables may change or go
// once it is made. Every entry point below makes its document here; its pages are laid out as
// they are shown, printed or saved.
std::shared_ptr<const ReportDocument> renderReport(const ScreenContext &ctx, const QString &templateName,
                                                   const QAbstractItemModel &data, const VariableProvider &vars,
                                                   const QAbstractItemModel *second = nullptr);

// Makes the report and opens it in a new preview window (shown, not modal). Nothing is opened
// when the template is missing or broken: the vz::FileError goes to the caller's guard.
ReportPreview *showReport(ScreenContext &ctx, QWidget *parent, const QString &templateName,
                          const QAbstractItemModel &data, VariableProvider vars,
                          const QAbstractItemModel *second = nullptr);

// Makes the report and prints it on the default printer without a dialog (or into the pdf_dir
// folder, returning the files written).
QStringList printReport(ScreenContext &ctx, const QString &templateName, const QAbstractItemModel &data,
                        VariableProvider vars, const QAbstractItemModel *second = nullptr, int copies = 1);

// Makes the report and writes it as a PDF file.
void saveReportPdf(const ScreenContext &ctx, const QString &templateName, const QAbstractItemModel &data,
                   VariableProvider vars, const QString &path, const QAbstractItemModel *second = nullptr);

// A printed form (or any page list) in the preview window, printed with `copies` copies.
ReportPreview *showPagesPreview(ScreenContext &ctx, QWidget *parent, PageList pages, const QString &documentName,
                                int copies = 1);

// Qt's print preview window, maximised and not blocking (deleted when closed). Its print button
// opens the printer dialog; when prints are redirected it writes the PDFs instead, and a failed
// redirected print is shown through ctx.dialogs.
QPrintPreviewDialog *showPrintPreviewDialog(ScreenContext &ctx, QWidget *parent, const PageList &pages,
                                            const QString &documentName, int copies = 1);

} // namespace vz
