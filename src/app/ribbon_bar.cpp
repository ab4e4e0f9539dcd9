/*
 * Builds a ribbon: a tab bar above a stack of pages, where each page is a row of captioned panes
 * holding tool buttons. addPane() creates a tab on its first use and adds to the tab bar, the page
 * stack, m_tabs and m_panes together, so one index means the same tab in all four. Tabs, panes and
 * buttons are found again by their captions. Hiding a tab also repairs the selection, so the
 * current page belongs to a visible tab as long as there is one.
 */
#include "app/ribbon_bar.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

namespace {
// A light "silver office" look.
constexpr auto kStyle = R"(
vz--RibbonBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f6f8, stop:1 #dfe3e8);
                border-bottom: 1px solid #a9b1bb; }
QTabBar::tab { padding: 4px 9px; margin-right: 2px; border: 1px solid transparent;
               border-top-left-radius: 3px; border-top-right-radius: 3px; color: #1f2d3d; }
QTabBar::tab:selected { background: #fbfcfd; border-color: #a9b1bb; border-bottom-color: #fbfcfd; }
QTabBar::tab:hover:!selected { background: #e9eef4; }
QStackedWidget#ribbonPages { background: #fbfcfd; border-top: 1px solid #a9b1bb; }
vz--RibbonPane { border-right: 1px solid #c8ced6; }
QLabel#paneCaption { color: #4b5868; }
QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px; }
QToolButton:hover { background: #fdf1c5; border-color: #e8c96a; }
QToolButton:pressed { background: #f9dc86; }
QToolButton:disabled { color: #9aa3ad; }
)";
} // namespace

RibbonPane::RibbonPane(const QString &tab, const QString &caption, QWidget *parent) : QFrame(parent), m_caption(caption)
{
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside a caption
    // stays as it is.
    setObjectName(QStringLiteral("ribbonPane:%1/%2").arg(tab, caption));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(2);
    layout->addLayout(m_buttonRow, 1);
    auto *label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("paneCaption"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

QToolButton *RibbonPane::addButton(const QString &caption, const QIcon &icon)
{
    auto *b = new QToolButton(this);
    // Takes everything after the first colon of the pane's name: "ribbonPane:A/B" with the button
    // caption "C" gives "ribbonButton:A/B/C".
    b->setObjectName(QStringLiteral("ribbonButton:%1/%2").arg(objectName().section(QLatin1Char(':'), 1), caption));
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(64);
    m_buttonRow->addWidget(b);
    m_buttons << b;
    return b;
}

RibbonBar::RibbonBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ribbon"));
    setStyleSheet(QString::fromLatin1(kStyle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);
    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("ribbonTabs"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("ribbonPages"));
    layout->addWidget(m_tabBar);
    layout->addWidget(m_pages);
    // Passes the tab index on as the page index, which holds only while tabs and pages are added
    // in the same order and not moved.
    connect(m_tabBar, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

RibbonPane *RibbonBar::addPane(const QString &tab, const QString &paneCaption)
{
    int index = tabIndex(tab);
    if (index < 0) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("ribbonTab:%1").arg(tab));
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(0);
        // This stretch stays the last item of the row and pushes the panes to the left.
        row->addStretch(1);
        // The page goes in before its tab, because the first tab added becomes current at once and
        // emits currentChanged(0); page 0 exists by then.
        m_pages->addWidget(page);
        index = m_tabBar->addTab(tab);
        m_tabs << tab;
        m_panes.append(QVector<RibbonPane *>());
    }
    QWidget *page = m_pages->widget(index);
    auto *pane = new RibbonPane(tab, paneCaption, page);
    auto *row = static_cast<QHBoxLayout *>(page->layout());
    // With only the stretch in the row count() is 1 and the pane goes to 0; the next one goes to
    // 1, so panes stand in the order of the calls.
    row->insertWidget(row->count() - 1, pane); // before the stretch
    m_panes[index].append(pane);
    return pane;
}

QStringList RibbonBar::tabs() const
{
    return m_tabs;
}

int RibbonBar::tabIndex(const QString &tab) const
{
    return m_tabs.indexOf(tab);
}

RibbonPane *RibbonBar::pane(const QString &tab, const QString &paneCaption) const
{
    const int index = tabIndex(tab);
    if (index < 0)
        return nullptr;
    // The first match wins. addPane() accepts a caption twice in one tab, but the second pane is
    // then not reachable by name.
    for (RibbonPane *p : m_panes[index])
        if (p->caption() == paneCaption)
            return p;
    return nullptr;
}

// The key is the text on the button, so changing that text later also changes the caption to look
// for. Returns nullptr if the tab, pane or button is unknown.
QToolButton *RibbonBar::button(const QString &tab, const QString &paneCaption, const QString &caption) const
{
    if (RibbonPane *p = pane(tab, paneCaption))
        for (QToolButton *b : p->buttons())
            if (b->text() == caption)
                return b;
    return nullptr;
}

void RibbonBar::setTabShown(const QString &tab, bool shown)
{
    const int index = tabIndex(tab);
    if (index < 0)
        return;
    m_tabBar->setTabVisible(index, shown);
    // Runs after showing too: if no tab was visible, the one just shown becomes current.
    keepSelectionVisible();
}

bool RibbonBar::tabShown(const QString &tab) const
{
    const int index = tabIndex(tab);
    return index >= 0 && m_tabBar->isTabVisible(index);
}

void RibbonBar::setPaneShown(const QString &tab, const QString &paneCaption, bool shown)
{
    if (RibbonPane *p = pane(tab, paneCaption))
        p->setVisible(shown);
}

bool RibbonBar::paneShown(const QString &tab, const QString &paneCaption) const
{
    RibbonPane *p = pane(tab, paneCaption);
    // isHidden() reads the pane's own state; isVisible() would also be false for a pane that was
    // shown by setPaneShown() but lies on an unselected page.
    return p && !p->isHidden();
}

void RibbonBar::selectTab(const QString &tab)
{
    const int index = tabIndex(tab);
    // An unknown or hidden tab leaves the selection unchanged.
    if (index >= 0 && m_tabBar->isTabVisible(index))
        m_tabBar->setCurrentIndex(index);
}

QString RibbonBar::currentTab() const
{
    const int index = m_tabBar->currentIndex();
    // value() covers a call made from currentChanged while addPane() adds the first tab: the index
    // is already 0 but m_tabs is still empty, which gives an empty string.
    return index >= 0 ? m_tabs.value(index) : QString();
}

// Keeps a visible current tab; otherwise selects the leftmost visible one. With no visible tab the
// selection is left alone.
void RibbonBar::keepSelectionVisible()
{
    const int current = m_tabBar->currentIndex();
    if (current >= 0 && m_tabBar->isTabVisible(current))
        return;
    for (int i = 0; i < m_tabBar->count(); ++i)
        if (m_tabBar->isTabVisible(i)) {
            m_tabBar->setCurrentIndex(i);
            return;
        }
}

} // namespace vz
