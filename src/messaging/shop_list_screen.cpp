/*
 * Adds shops by name and shows the stored ones in an editable grid over the `bolt` table. New
 * names go through OrderStore::addShop(), while the grid reads through its own table model, so
 * save() has to call reload() before a new shop appears there. The shopAdded signal tells
 * listeners of the new name.
 */
#include "messaging/shop_list_screen.h"
#include "data/errors.h"
#include "messaging/order_rules.h"
#include "messaging/order_store.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/grid_navigator.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vz::messaging {

ShopListScreen::ShopListScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Bolt rögzítés:"), parent)
{
    setObjectName(QStringLiteral("shopListScreen"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *root = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    m_name = form::lineEdit(this, QStringLiteral("shopName"));
    form::addRow(top, 0, 0, QStringLiteral("Bolt neve:"), m_name);
    auto *save = form::button(this, QStringLiteral("Mentés"), QStringLiteral("saveButton"));
    top->addWidget(save, 0, 2);
    root->addLayout(top);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("shopGrid"));
    m_grid->setAccessibleName(QStringLiteral("Boltok"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    // A view does not take ownership of its delegate, so the grid is made its parent.
    m_grid->setItemDelegate(new PlainNumberDelegate(m_grid));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(m_grid, 1);
    guard([this] {
        m_model = makeEditableTable(ctx, QStringLiteral("bolt"), this);
        // The sort order takes effect at the next select(), so it is set before reload().
        m_model->setSort(m_model->fieldIndex(QStringLiteral("boltnev")), Qt::AscendingOrder);
        reload();
        m_grid->setModel(m_model);
        m_grid->setColumnHidden(m_model->fieldIndex(QStringLiteral("id")), true);
        m_navigator = new GridNavigator(ctx, m_grid, m_model, this);
        m_navigator->setObjectName(QStringLiteral("shopNavigator"));
        layout()->addWidget(m_navigator);
    });
    resize(420, 420);

    // The local button is named save too, so the method needs this-> here.
    onEvent(save, &QPushButton::clicked, [this] { this->save(); });
    onEvent(m_name, &QLineEdit::returnPressed, [this] { this->save(); });
}

// m_model stays null if making the table threw in the constructor; then there is nothing to
// reload. A failed select() becomes a DbError, with the database's own text when it has one.
void ShopListScreen::reload()
{
    if (m_model && !m_model->select())
        throw DbError(m_model->lastError().databaseText().isEmpty() ? m_model->lastError().text()
                                                                    : m_model->lastError().databaseText());
}

void ShopListScreen::save()
{
    const QString typed = m_name->text();
    if (typed.trimmed().isEmpty()) {
        ctx.dialogs.message(this, ordertexts::shopNameEmpty);
        m_name->setFocus();
        return;
    }
    OrderStore(ctx.db).addShop(typed);
    ctx.dialogs.message(this, QLatin1Char('"') + typed + QLatin1Char('"') + ordertexts::shopAdded);
    m_name->clear();
    m_name->setFocus();
    // Sent before reload(): the shop is stored by now, and listeners hear of it even if the reload
    // throws.
    emit shopAdded(typed.trimmed());
    reload();
}

} // namespace vz::messaging
