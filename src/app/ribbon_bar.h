#pragma once
// A small command ribbon: a row of tabs, each tab a row of captioned panes, each pane holding
// large buttons with a picture above the caption. Tabs and panes can be hidden one by one.
#include <QFrame>
#include <QIcon>
#include <QString>
#include <QVector>

class QTabBar;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;

namespace vz {

class RibbonPane : public QFrame {
    Q_OBJECT
public:
    RibbonPane(const QString &tab, const QString &caption, QWidget *parent = nullptr);
    QToolButton *addButton(const QString &caption, const QIcon &icon);
    const QString &caption() const { return m_caption; }
    QVector<QToolButton *> buttons() const { return m_buttons; }

private:
    QString m_caption;
    QHBoxLayout *m_buttonRow = nullptr;
    QVector<QToolButton *> m_buttons;
};

class RibbonBar : public QFrame {
    Q_OBJECT
public:
    explicit RibbonBar(QWidget *parent = nullptr);

    // Adds a tab (or returns the one of that caption) and a pane on it.
    RibbonPane *addPane(const QString &tab, const QString &pane);

    QStringList tabs() const;
    QTabBar *tabBar() const { return m_tabBar; }
    RibbonPane *pane(const QString &tab, const QString &pane) const;
    QToolButton *button(const QString &tab, const QString &pane, const QString &caption) const;

    void setTabShown(const QString &tab, bool shown);
    bool tabShown(const QString &tab) const;
    void setPaneShown(const QString &tab, const QString &pane, bool shown);
    // Shown means set visible, independent of which tab is selected.
    bool paneShown(const QString &tab, const QString &pane) const;

    void selectTab(const QString &tab);
    QString currentTab() const;

private:
    int tabIndex(const QString &tab) const;
    void keepSelectionVisible();

    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QStringList m_tabs;
    QVector<QVector<RibbonPane *>> m_panes;
};

} // namespace vz
