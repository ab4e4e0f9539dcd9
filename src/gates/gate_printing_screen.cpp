/*
 * Searches the gate logs from four period boxes, prints or exports the rows found, and keeps a
 * second list of who is on site. The four searches share one model, m_list, so a search clears the
 * other boxes and leaves only its own print button visible. A box's position in gateLogGroups also
 * indexes its controls in m_groups and travels into search and print. The on-site list is read at
 * opening, on activation and again just before it is printed.
 */
#include "gates/gate_printing_screen.h"
#include "gates/on_site_page.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/grid_export.h"
#include "ui/report_preview.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::gates {

// The fixed table behind the four boxes. It is built on the first call and lives until the program
// ends, so the returned reference stays valid. The entries' order decides both the box positions
// and the index that search and print receive. The two dirty-zone logs use the same template, and
// their titles tell the printouts apart.
const std::array<GateLogGroup, 4> &gateLogGroups()
{
    static const std::array<GateLogGroup, 4> groups{{
        {GateLog::Personnel, QStringLiteral(" Személyi bejáraton érkezés "), QStringLiteral("personnel"),
         QStringLiteral("templates\\szemelykapu.lrf"), QStringLiteral("Személyi bejárat forgalma")},
        {GateLog::DirtyDomestic, QStringLiteral("Szennyes Övezet - Belföldi belépések "), QStringLiteral("domestic"),
         QStringLiteral("\\templates\\szennyeskb.lrf"), QStringLiteral("Szennyes övezeti kapu belföldi forgalma")},
        {GateLog::DirtyForeign, QStringLiteral(" Szennyes Övezet - Külföldi belépések"), QStringLiteral("foreign"),
         QStringLiteral("\\templates\\szennyeskb.lrf"), QStringLiteral("Szennyes övezeti kapu külföldi forgalma")},
        {GateLog::CleanZone, QStringLiteral("Tiszta Övezeti kapu - Hússzállítás forgalom"), QStringLiteral("clean"),
         QStringLiteral("\\templates\\tisztaovezeti.lrf"), QStringLiteral("Tiszta övezeti kapu hús-szállító forgalma")},
    }};
    return groups;
}

GatePrintingScreen::GatePrintingScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Kapun belépések nyomtatása"), parent), m_store(context.db)
{
    buildUi();
    resize(1100, 720); // room for the lists: the layout alone gives the smallest size
    // Must follow buildUi, because refreshOnSite fits the columns of a grid that is created there.
    guard([this] { refreshOnSite(); });
}

void GatePrintingScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *groupsGrid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        const GateLogGroup &g = gateLogGroups()[size_t(i)];
        auto *box = new QGroupBox(g.caption, this);
        auto *lay = new QHBoxLayout(box);
        // A reference, so the widgets made below land in m_groups, where search reaches them
        // later.
        GroupControls &c = m_groups[size_t(i)];
        c.period = form::lineEdit(box, g.name + QStringLiteral("Period"));
        c.period->setToolTip(QStringLiteral("Pl: ÉÉÉÉ vagy ÉÉÉÉ-HH vagy ÉÉÉÉ-HH-NN"));
        c.search = form::button(box, QStringLiteral("Keres"), g.name + QStringLiteral("SearchButton"));
        c.print = form::button(box, QStringLiteral("Nyomtat"), g.name + QStringLiteral("PrintButton"));
        // Hidden until this box has been searched, since before that m_list holds no rows of its
        // log.
        c.print->setVisible(false);
        lay->addWidget(form::caption(QStringLiteral("Időszak: "), c.period));
        lay->addWidget(c.period);
        lay->addWidget(c.search);
        lay->addWidget(c.print);
        // The index is captured by value; a reference to the loop variable would dangle by the
        // time a button is clicked.
        onEvent(c.search, &QPushButton::clicked, [this, i] { search(i); });
        onEvent(c.period, &QLineEdit::returnPressed, [this, i] { search(i); });
        onEvent(c.print, &QPushButton::clicked, [this, i] { print(i); });
        // Two boxes to a row: index 1 goes to row 0, column 1, and index 2 to row 1, column 0.
        groupsGrid->addWidget(box, i / 2, i % 2);
    }
    left->addLayout(groupsGrid);
    m_grid = form::grid(this, QStringLiteral("listGrid"), &m_list, QStringLiteral("Kapun belépések"));
    m_grid->loadInBackground(ctx);
    left->addWidget(m_grid, 1);
    auto *exportButton = form::button(this, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    auto *exportRow = new QHBoxLayout;
    exportRow->addWidget(exportButton);
    exportRow->addStretch();
    left->addLayout(exportRow);
    body->addLayout(left, 3);

    auto *onSite = new QGroupBox(QStringLiteral("Jelenleg a telephelyen"), this);
    auto *onSiteLayout = new QVBoxLayout(onSite);
    m_onSiteGrid =
        form::grid(onSite, QStringLiteral("onSiteGrid"), &m_onSite, QStringLiteral("Jelenleg a telephelyen"));
    onSiteLayout->addWidget(m_onSiteGrid, 1);
    auto *onSitePrint =
        form::button(onSite, QStringLiteral("Jelenlévők nyomtatása"), QStringLiteral("onSitePrintButton"));
    onSiteLayout->addWidget(onSitePrint);
    body->addWidget(onSite, 2);
    root->addLayout(body, 1);

    onEvent(exportButton, &QPushButton::clicked, [this] { exportXls(); });
    onEvent(onSitePrint, &QPushButton::clicked, [this] { printOnSite(); });
}

void GatePrintingScreen::search(int group)
{
    // m_list is about to hold this group's rows only. The other print buttons are hidden because
    // they would put their own title and template on them.
    for (int i = 0; i < 4; ++i) {
        if (i == group)
            continue;
        m_groups[size_t(i)].period->clear();
        m_groups[size_t(i)].print->setVisible(false);
    }
    m_groups[size_t(group)].print->setVisible(true);
    m_store.searchLog(m_grid->background(), gateLogGroups()[size_t(group)].log, m_groups[size_t(group)].period->text());
}

void GatePrintingScreen::print(int group)
{
    const QString title = gateLogGroups()[size_t(group)].title;
    // Prints the rows already in m_list without searching again, so period text typed since the
    // last search has no effect. The title fills the report's idoszak field; other names get
    // nullopt.
    showReport(ctx, this, gateLogGroups()[size_t(group)].templateName, m_list,
               [title](const QString &name) -> std::optional<QString> {
                   if (name == QLatin1String("idoszak"))
                       return title;
                   return std::nullopt;
               });
}

void GatePrintingScreen::exportXls()
{
    ExportOptions options;
    // The kinds are keyed by column name, so they apply to whichever log was searched last,
    // provided its columns carry these names.
    options.columnKinds.insert(QStringLiteral("erkezes"), CellKind::Time);
    options.columnKinds.insert(QStringLiteral("tavozas"), CellKind::Time);
    exportGridToXls(ctx, this, m_list, ExportConfirmation::Plain, options);
}

void GatePrintingScreen::onActivated()
{
    refreshOnSite();
}

void GatePrintingScreen::refreshOnSite()
{
    // Filled directly and not through a BackgroundFill, so the columns are fitted right after the
    // call.
    m_store.onSite(m_onSite, QDateTime::currentDateTime());
    m_onSiteGrid->fitColumns();
}

void GatePrintingScreen::printOnSite()
{
    // Read again first, so the page shows who is on site at printing time and not at the last
    // activation.
    refreshOnSite();
    PageList pages;
    pages.push_back(onSitePage(m_onSite, QDateTime::currentDateTime()));
    showPagesPreview(ctx, this, std::move(pages), QStringLiteral("jelenlevok"));
}

} // namespace vz::gates
