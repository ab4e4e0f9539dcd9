/*
 * Lists the deliveries of one scope, fixed at construction, in an order picked by radio buttons.
 * Each choice runs a new query that fills the grid in the background; the order is passed to the
 * store with the scope. Each time the window is shown by the program, the choices are cleared and
 * the list is loaded again by descending date. The export writes the model behind the grid.
 */
#include "intake/delivery_browser_screen.h"
#include "data/result_model.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/grid_export.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vz::intake {

DeliveryBrowserScreen::DeliveryBrowserScreen(ScreenContext &context, const QString &scope, QWidget *parent) :
    Screen(context, QStringLiteral("Beszállítások"), parent),
    m_store(context.db),
    m_scope(scope),
    m_model(new ResultModel(this))
{
    setObjectName(QStringLiteral("deliveryBrowserScreen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(951, 580);

    auto *root = new QVBoxLayout(this);
    auto *yearBox = new QGroupBox(QStringLiteral(" Év "), this);
    auto *yl = new QVBoxLayout(yearBox);
    QLabel *band = makeTitleBand(scopeText(scope));
    QFont f = band->font();
    f.setPixelSize(20);
    f.setBold(true);
    band->setFont(f);
    yl->addWidget(band);
    root->addWidget(yearBox);

    auto *choices = new QHBoxLayout;
    root->addLayout(choices);
    addSortGroup(choices, QStringLiteral("Rendezés dátum szerint:"), QStringLiteral("sortByDate"),
                 DeliveryOrder::DateAsc, DeliveryOrder::DateDesc);
    addSortGroup(choices, QStringLiteral("Rendezés beszállító szerint:"), QStringLiteral("sortBySupplier"),
                 DeliveryOrder::SupplierAsc, DeliveryOrder::SupplierDesc);
    addSortGroup(choices, QStringLiteral("Rendezés rendszám szerint:"), QStringLiteral("sortByPlate"),
                 DeliveryOrder::PlateAsc, DeliveryOrder::PlateDesc);
    m_export = form::button(this, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    choices->addWidget(m_export);
    onEvent(m_export, &QPushButton::clicked, [this] { saveSpreadsheet(); });

    m_grid = form::grid(this, QStringLiteral("deliveriesGrid"), m_model, windowTitle());
    // A year holds some fifteen thousand deliveries, "Összes" every one: the rows arrive in the
    // background while the window stays usable.
    m_grid->loadInBackground(ctx);
    root->addWidget(m_grid, 1);
}

// The scope is shown as given, so "2020" becomes "-= 2020 =-"; an empty scope stands for all
// deliveries.
QString DeliveryBrowserScreen::scopeText(const QString &scope)
{
    if (scope.isEmpty())
        return QStringLiteral("-= Összes beszállítás =-");
    return QStringLiteral("-= %1 =-").arg(scope);
}

// Builds one ascending and descending pair and ties each button to its order. The object names
// derive from the given name: "sortByDate" yields sortByDateGroup, sortByDateAsc and
// sortByDateDesc.
QButtonGroup *DeliveryBrowserScreen::addSortGroup(QLayout *layout, const QString &caption, const QString &name,
                                                  DeliveryOrder ascending, DeliveryOrder descending)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(name + QStringLiteral("Group"));
    auto *bl = new QVBoxLayout(box);
    auto *asc = form::radioButton(box, QStringLiteral("Növekvő"), name + QStringLiteral("Asc"));
    auto *desc = form::radioButton(box, QStringLiteral("Csökkenő"), name + QStringLiteral("Desc"));
    bl->addWidget(asc);
    bl->addWidget(desc);
    auto *group = new QButtonGroup(box);
    group->addButton(asc);
    group->addButton(desc);
    layout->addWidget(box);
    // Remembered so that showEvent() can clear the choice.
    m_sortGroups << group;
    // clicked comes from the user and not from setChecked(), so clearing the buttons in
    // showEvent() starts no query. Clicking a button that is already checked runs its query again.
    onEvent(asc, &QRadioButton::clicked, [this, ascending] { runQuery(ascending); });
    onEvent(desc, &QRadioButton::clicked, [this, descending] { runQuery(descending); });
    return group;
}

void DeliveryBrowserScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. The user's order and rows are kept then.
    if (event->spontaneous())
        return;
    for (QButtonGroup *g : std::as_const(m_sortGroups)) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while both are cleared and restored afterwards.
        g->setExclusive(false);
        for (QAbstractButton *b : g->buttons())
            b->setChecked(false);
        g->setExclusive(true);
    }
    // The starting order is set here and not by a button, so the list is sorted by date, newest
    // first, while no button is checked.
    guard([this] { runQuery(DeliveryOrder::DateDesc); });
}

void DeliveryBrowserScreen::saveSpreadsheet()
{
    // Keys and holding codes are identifiers: written as text so leading zeros survive.
    ExportOptions options;
    options.sheetName = QStringLiteral("beszallitasok");
    // Matching is by column name; a name missing from this list gets no text kind.
    for (const char *column : {"sorsz_intra", "intrakabo", "tkod", "kitkod", "kod", "impszall"})
        options.columnKinds.insert(QString::fromLatin1(column), CellKind::Text);
    exportGridToXls(ctx, this, *m_model, ExportConfirmation::Plain, options);
}

void DeliveryBrowserScreen::runQuery(DeliveryOrder order)
{
    // Serves the first load and every change of order alike; m_scope is the same each time, so
    // only the order differs.
    m_store.browseDeliveries(m_grid->background(), m_scope, order);
    m_grid->fitColumns();
}

} // namespace vz::intake
