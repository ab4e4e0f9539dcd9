/*
 * Turns a template and table data into pages, and shows, prints or saves those pages as PDF.
 * renderReport() is the common start of the report functions: it waits for the data, loads the
 * template and yields a document that serves as a page source. ReportView holds one such source
 * and the current page, PageCanvas draws that page at the chosen zoom, and ReportPreview wraps the
 * view in a window of its own. Ready-made page lists enter the same path through PageListSource,
 * while showPrintPreviewDialog() uses Qt's preview dialog instead.
 */
#include "ui/report_preview.h"

#include "data/errors.h"
#include "print/print_output.h"
#include "ui/data_grid.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vz {

namespace {
// The canvas clamps to these limits and updateState() disables the zoom buttons at them, so both
// must use the same values. Zooming in from 1.0 gives 1.25, then 1.5625; the seventh step would be
// about 4.77 and stops at 4.0.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
constexpr double kZoomStep = 1.25;

QToolButton *toolButton(QWidget *parent, const QString &objectName, const QString &text, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}
} // namespace

PageCanvas::PageCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageCanvas"));
    // paintEvent() fills the whole rectangle itself, so a background fill before it would be
    // wasted.
    setAutoFillBackground(false);
}

// The canvas keeps only the bare pointer, so the caller must keep the page alive until the next
// setPage(); ReportView does this with m_shown. A null page leaves an empty canvas.
void PageCanvas::setPage(const Page *page)
{
    m_page = page;
    adjustSize();
    // The scroll area does not resize its widget, so the canvas must take its new size itself;
    // otherwise the scroll range would still fit the former page.
    resize(sizeHint());
    update();
}

void PageCanvas::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    resize(sizeHint());
    update();
}

// Gives the page's size in pixels at the current zoom, or that of a default Page when none is set.
// At 96 dpi and zoom 1.25 an inch takes 120 pixels, so a page 8 inches wide needs 960. Rounding up
// keeps a fraction of a pixel from being cut off.
QSize PageCanvas::sizeHint() const
{
    const QSizeF units = m_page ? m_page->sizeUnits() : Page().sizeUnits();
    const double scale = m_zoom * logicalDpiX() / kUnitsPerInch;
    return QSize(qCeil(units.width() * scale), qCeil(units.height() * scale));
}

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_page ? QColor(Qt::white) : palette().color(QPalette::Window));
    if (!m_page)
        return;
    // This scale must match the one in sizeHint(), or the drawing would not fill the canvas or
    // would run past it.
    PageRenderer::paint(painter, *m_page, m_zoom * logicalDpiX() / kUnitsPerInch);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
    // shrunk to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

ReportView::ReportView(ScreenContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("reportView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QHBoxLayout;
    m_first = toolButton(this, QStringLiteral("firstPage"), QStringLiteral("|<"), QStringLiteral("Első oldal"));
    m_prev = toolButton(this, QStringLiteral("previousPage"), QStringLiteral("<"), QStringLiteral("Előző oldal"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_next = toolButton(this, QStringLiteral("nextPage"), QStringLiteral(">"), QStringLiteral("Következő oldal"));
    m_last = toolButton(this, QStringLiteral("lastPage"), QStringLiteral(">|"), QStringLiteral("Utolsó oldal"));
    m_zoomOut = toolButton(this, QStringLiteral("zoomOut"), QStringLiteral("−"), QStringLiteral("Kicsinyítés"));
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomIn = toolButton(this, QStringLiteral("zoomIn"), QStringLiteral("+"), QStringLiteral("Nagyítás"));
    m_print =
        toolButton(this, QStringLiteral("printButton"), QStringLiteral("Nyomtatás..."), QStringLiteral("Nyomtatás"));
    m_save = toolButton(this, QStringLiteral("savePdfButton"), QStringLiteral("Mentés PDF-be..."),
                        QStringLiteral("Mentés PDF fájlba"));
    for (QWidget *w :
         {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_prev), static_cast<QWidget *>(m_pageLabel),
          static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_last)})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(m_zoomOut);
    bar->addWidget(m_zoomLabel);
    bar->addWidget(m_zoomIn);
    bar->addStretch(1);
    bar->addWidget(m_print);
    bar->addWidget(m_save);
    layout->addLayout(bar);

    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_canvas = new PageCanvas;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, &ReportView::firstPage);
    connect(m_prev, &QToolButton::clicked, this, &ReportView::previousPage);
    connect(m_next, &QToolButton::clicked, this, &ReportView::nextPage);
    connect(m_last, &QToolButton::clicked, this, &ReportView::lastPage);
    connect(m_zoomIn, &QToolButton::clicked, this, &ReportView::zoomIn);
    connect(m_zoomOut, &QToolButton::clicked, this, &ReportView::zoomOut);
    // Printing and saving can throw, and an exception must not leave a Qt slot, so these two run
    // through guard(). The paging and zoom buttons are connected directly.
    onEvent(m_ctx, this, m_print, &QToolButton::clicked, [this] { print(); });
    onEvent(m_ctx, this, m_save, &QToolButton::clicked, [this] { savePdf(); });
    // Comes last because it reads the zoom from the canvas and sets every button and label. With
    // no source yet, only the zoom buttons can be enabled.
    updateState();
}

void ReportView::setPages(PageList pages, const QString &documentName, int copies)
{
    setSource(std::make_shared<const PageListSource>(std::move(pages)), documentName, copies);
}

// Replaces the document and starts at its first page. A source without pages is treated like none,
// so elsewhere a set m_source means at least one page. Without a source m_current is -1, and
// pageChanged reports that too. A copy count below 1 becomes 1.
void ReportView::setSource(std::shared_ptr<const PageSource> source, const QString &documentName, int copies)
{
    m_source = std::move(source);
    if (m_source && m_source->pageCount() == 0)
        m_source.reset();
    m_documentName = documentName;
    m_copies = qMax(1, copies);
    m_current = m_source ? 0 : -1;
    // Assigning m_shown may free the page the canvas still points to, so the canvas must get the
    // new one right after, before any event can repaint it.
    m_shown = m_source ? m_source->page(0) : nullptr;
    m_canvas->setPage(m_shown.get());
    updateState();
    emit pageChanged(m_current);
}

void ReportView::showReport(const QString &templateName, const QAbstractItemModel &data, const VariableProvider &vars,
                            const QAbstractItemModel *second)
{
    // Rendering comes first: if it throws, the view keeps the pages it already shows.
    std::shared_ptr<const ReportDocument> document = renderReport(m_ctx, templateName, data, vars, second);
    setSource(std::move(document), QFileInfo(reportTemplatePath(m_ctx, templateName)).completeBaseName());
}

void ReportView::clear()
{
    setSource(nullptr, QString());
}

// Gives null for an index outside the document, so callers may probe without checking pageCount().
std::shared_ptr<const Page> ReportView::page(int index) const
{
    if (!m_source || index < 0 || index >= m_source->pageCount())
        return nullptr;
    return m_source->page(index);
}

double ReportView::zoom() const
{
    return m_canvas->zoom();
}

void ReportView::zoomIn()
{
    setZoom(zoom() * kZoomStep);
}

void ReportView::zoomOut()
{
    setZoom(zoom() / kZoomStep);
}

void ReportView::setZoom(double z)
{
    m_canvas->setZoom(z);
    updateState();
}

// Brings the index into range: in a 3-page document 7 becomes 2 and -1 becomes 0. Going to the
// page already shown does nothing, so pageChanged is not emitted for it.
void ReportView::goToPage(int index)
{
    if (!m_source)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_current)
        return;
    m_current = index;
    m_shown = m_source->page(m_current);
    m_canvas->setPage(m_shown.get());
    // Each new page starts at its top left corner instead of the scroll position left from the
    // page before.
    m_scroll->ensureVisible(0, 0);
    updateState();
    emit pageChanged(m_current);
}

QStringList ReportView::print()
{
    if (!m_source)
        return {};
    return PrintOutput(m_ctx.print).printWithDialog(this, *m_source, m_documentName, m_copies);
}

// Returns the path written, or an empty string when there is no document or the dialog was
// cancelled. A failed write throws instead.
QString ReportView::savePdf()
{
    if (!m_source)
        return QString();
    const QString start = m_ctx.documentsDir.isEmpty() ? m_ctx.programDir : m_ctx.documentsDir;
    QString path = m_ctx.dialogs.saveFileName(this, QStringLiteral("Mentés PDF-be"), start,
                                              QStringLiteral("PDF fájl (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return QString();
    // Only a name without any suffix is completed: "report" becomes "report.pdf", while
    // "report.txt" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    PrintOutput::savePdf(*m_source, path, m_documentName);
    return path;
}

// Must run after every change of source, page or zoom, because the labels and buttons do not
// follow by themselves. Pages count from 0 inside and from 1 on the label: m_current 0 of 3 pages
// shows "1 / 3. oldal".
void ReportView::updateState()
{
    const bool any = m_source != nullptr;
    m_pageLabel->setText(any ? QStringLiteral("%1 / %2. oldal").arg(m_current + 1).arg(pageCount())
                             : QStringLiteral("Nincs oldal"));
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(zoom() * 100)));
    m_first->setEnabled(any && m_current > 0);
    m_prev->setEnabled(any && m_current > 0);
    m_next->setEnabled(any && m_current < pageCount() - 1);
    m_last->setEnabled(any && m_current < pageCount() - 1);
    // The tolerance treats a zoom that rounding left a hair inside a limit as being at it, so the
    // button does not stay enabled for a step nobody would see.
    m_zoomIn->setEnabled(zoom() < kMaxZoom - 1e-9);
    m_zoomOut->setEnabled(zoom() > kMinZoom + 1e-9);
    m_print->setEnabled(any);
    m_save->setEnabled(any);
}

ReportPreview::ReportPreview(ScreenContext &ctx, PageList pages, const QString &documentName, int copies,
                             QWidget *parent) :
    ReportPreview(ctx, std::make_shared<const PageListSource>(std::move(pages)), documentName, copies, parent)
{}

// Qt::Window makes this a separate window even with a parent, which still owns it. It deletes
// itself on closing, so a caller must not use its pointer after that.
ReportPreview::ReportPreview(ScreenContext &ctx, std::shared_ptr<const PageSource> source, const QString &documentName,
                             int copies, QWidget *parent) :
    QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("reportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(documentName.isEmpty() ? QStringLiteral("Nyomtatási kép")
                                          : QStringLiteral("Nyomtatási kép - %1").arg(documentName));
    auto *layout = new QVBoxLayout(this);
    m_view = new ReportView(ctx, this);
    layout->addWidget(m_view, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Bezárás"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    m_view->setSource(std::move(source), documentName, copies);
    resize(900, 1000);
}

// Turns a template name into a file path. Backslashes are changed before the folder check, so
// "forms\monthly" counts as having a folder and becomes "forms/monthly.lrf", while a bare
// "monthly" becomes "templates/monthly.lrf". An extension already there is kept in any letter
// case.
QString reportTemplatePath(const ScreenContext &ctx, const QString &templateName)
{
    QString name = templateName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!name.endsWith(QLatin1String(".lrf"), Qt::CaseInsensitive))
        name += QStringLiteral(".lrf");
    if (!name.contains(QLatin1Char('/')))
        name = QStringLiteral("templates/") + name;
    return ctx.programFile(name);
}

ReportTemplate loadReportTemplate(const ScreenContext &ctx, const QString &templateName)
{
    return ReportTemplate::load(reportTemplatePath(ctx, templateName));
}

// Never returns null: incomplete data or a failed load throws, so the callers use the result
// without checking. The second model is optional and is waited for only when the first is
// complete.
std::shared_ptr<const ReportDocument> renderReport(const ScreenContext &ctx, const QString &templateName,
                                                   const QAbstractItemModel &data, const VariableProvider &vars,
                                                   const QAbstractItemModel *second)
{
    // A grid being filled in the background is printed only with its complete result.
    QWidget *window = QApplication::activeWindow();
    if (!waitUntilComplete(window, data) || (second && !waitUntilComplete(window, *second)))
        throw Error(filltexts::notLoaded);
    const ReportTemplate tpl = loadReportTemplate(ctx, templateName);
    ReportInput input;
    input.main = &data;
    input.second = second;
    input.variables = vars;
    return std::make_shared<const ReportDocument>(tpl, input);
}

ReportPreview *showReport(ScreenContext &ctx, QWidget *parent, const QString &templateName,
                          const QAbstractItemModel &data, VariableProvider vars, const QAbstractItemModel *second)
{
    // The document is rendered before the window is created, so a failure leaves no empty preview
    // behind.
    std::shared_ptr<const ReportDocument> document = renderReport(ctx, templateName, data, vars, second);
    const QString name = QFileInfo(reportTemplatePath(ctx, templateName)).completeBaseName();
    auto *preview = new ReportPreview(ctx, std::move(document), name, 1, parent);
    preview->showMaximized();
    return preview;
}

// Prints without a preview window. The document is named after the template file without its
// folder and last extension: "templates/stock.v2.lrf" gives "stock.v2".
QStringList printReport(ScreenContext &ctx, const QString &templateName, const QAbstractItemModel &data,
                        VariableProvider vars, const QAbstractItemModel *second, int copies)
{
    const std::shared_ptr<const ReportDocument> document = renderReport(ctx, templateName, data, vars, second);
    const QString name = QFileInfo(reportTemplatePath(ctx, templateName)).completeBaseName();
    return PrintOutput(ctx.print).print(*document, name, copies);
}

void saveReportPdf(const ScreenContext &ctx, const QString &templateName, const QAbstractItemModel &data,
                   VariableProvider vars, const QString &path, const QAbstractItemModel *second)
{
    const std::shared_ptr<const ReportDocument> document = renderReport(ctx, templateName, data, vars, second);
    PrintOutput::savePdf(*document, path, QFileInfo(reportTemplatePath(ctx, templateName)).completeBaseName());
}

// Shows pages built elsewhere, with no template or data model involved. The returned window
// deletes itself when closed.
ReportPreview *showPagesPreview(ScreenContext &ctx, QWidget *parent, PageList pages, const QString &documentName,
                                int copies)
{
    auto *preview = new ReportPreview(ctx, std::move(pages), documentName, copies, parent);
    preview->showMaximized();
    return preview;
}

QPrintPreviewDialog *showPrintPreviewDialog(ScreenContext &ctx, QWidget *parent, const PageList &pages,
                                            const QString &documentName, int copies)
{
    // The dialog uses this printer but does not own it. It must live as long as the dialog, so it
    // is deleted when the dialog reports its own destruction.
    auto *printer = new QPrinter(QPrinter::HighResolution);
    preparePrinter(*printer, pages, documentName);
    printer->setCopyCount(qMax(1, copies));
    auto *dialog = new QPrintPreviewDialog(printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Nyomtatási kép"));
    QObject::connect(dialog, &QObject::destroyed, dialog, [printer] { delete printer; });
    // The pages are captured by value: the dialog asks for painting again whenever its preview is
    // rebuilt, long after this function has returned and the caller's list may be gone.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [pages](QPrinter *p) {
        QPainter painter(p);
        PageRenderer::paintAll(painter, *p, pages);
    });
    const PrintOutput output(ctx.print);
    if (output.redirectsToPdf()) {
        // The dialog's own print button would open the printer dialog: with redirected prints it
        // writes the PDF files instead (the button is found by the text the dialog gives it).
        const PrintOutput self = output;
        // Looked up in the dialog's own translation context, so the comparison also works when
        // Qt's texts are translated.
        const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction *action : dialog->findChildren<QAction *>()) {
            if (action->text() != printText)
                continue;
            // Removes the dialog's own handler first; otherwise one click would both write the PDF
            // files and open the printer dialog.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            // Runs after this function has returned, so all it needs is copied except ctx, which
            // must outlive the dialog.
            QObject::connect(action, &QAction::triggered, dialog, [&ctx, self, pages, documentName, copies, dialog] {
                // guard() returns false after showing an error; the preview then stays open so the
                // user can try again.
                if (guard(ctx, dialog, [&] { self.print(pages, documentName, copies); }))
                    dialog->accept();
            });
        }
    }
    dialog->showMaximized();
    return dialog;
}

} // namespace vz
