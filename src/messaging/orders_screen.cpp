/*
 * Builds the order window from the row definitions in orderRows() and moves orders between its
 * fields and OrderStore. A typed quantity goes through quantityEdited(), recomputeWeight() and
 * setProblem(), which fill the weight or mark the field; leaving the field shows the problem.
 * Storing, updating and printing start with checkForm() and then read the fields through
 * orderOnForm(). m_editedId ties the form to a stored order: pickOrder() sets it and updateOrder()
 * puts it back to 0. The loaders write into widgets, so buildUi() has to run before them.
 */
#include "messaging/orders_screen.h"
#include "data/convert.h"
#include "data/errors.h"
#include "messaging/shop_list_screen.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/report_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vz::messaging {

namespace {
const QString kZero = QStringLiteral("0");
const char *const kProblemProperty = "invalidInput";

void markInvalid(QLineEdit *edit, bool invalid)
{
    edit->setProperty(kProblemProperty, invalid);
    edit->setStyleSheet(invalid ? QStringLiteral("QLineEdit { background: #ffd6d6; border: 1px solid #c00000; }")
                                : QString());
}
} // namespace

// After the table, whatever is not an ASCII letter or digit becomes an underscore: "Hát só" gives
// "hat_so". Labels that differ in accents alone get the same key, as "fél" and "fel" would.
QString orderRowKey(const QString &label)
{
    // The two strings are read in parallel by index, so a letter added to one needs its partner at
    // the same place in the other.
    const QString from = QStringLiteral("áéíóöőúüű");
    const QString to = QStringLiteral("aeiooouuu");
    QString key;
    for (QChar ch : label.toLower()) {
        const qsizetype i = from.indexOf(ch);
        if (i >= 0)
            ch = to.at(i);
        key += (ch.isLetterOrNumber() && ch.unicode() < 128) ? ch : QChar(u'_');
    }
    return key;
}

OrdersScreen::OrdersScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Rendelések"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("ordersScreen"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildUi();
    guard([this] {
        loadShops();
        loadOrders();
    });
}

void OrdersScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;

    auto *head = new QGroupBox(QStringLiteral("Dátum és megrendelő"), this);
    auto *headLayout = new QGridLayout(head);
    m_date = form::dateEdit(head, QStringLiteral("orderDate"));
    // Set before dateChanged is connected at the end of buildUi(); otherwise loadOrders() would
    // run while m_grid is still null.
    m_date->setDate(QDate::currentDate().addDays(1)); // orders are for the next day
    form::addRow(headLayout, 0, 0, QStringLiteral("Rendelés dátuma: "), m_date);
    m_shop = form::comboBox(head, QStringLiteral("shopName"), true);
    m_shop->setInsertPolicy(QComboBox::NoInsert);
    m_shop->setMinimumWidth(240);
    form::addRow(headLayout, 1, 0, QStringLiteral("Bolt neve:"), m_shop);
    m_newShop = form::button(head, QStringLiteral("Új"), QStringLiteral("newShopButton"));
    headLayout->addWidget(m_newShop, 1, 2);
    top->addWidget(head);

    auto *actions = new QVBoxLayout;
    m_storeButton = form::button(this, QStringLiteral("Rendelés rögzítése"), QStringLiteral("storeButton"));
    m_updateButton = form::button(this, QStringLiteral("Rendelés módosítása"), QStringLiteral("updateButton"));
    m_updateButton->hide();
    m_printButton = form::button(this, QStringLiteral("Nyomtatás"), QStringLiteral("printButton"));
    actions->addWidget(m_storeButton);
    actions->addWidget(m_updateButton);
    actions->addWidget(m_printButton);
    actions->addStretch(1);
    top->addLayout(actions);

    m_grid = form::grid(this, QStringLiteral("orderGrid"), &m_orders, QStringLiteral("Rendelések"));
    m_grid->setMinimumWidth(260);
    m_grid->setMaximumHeight(150);
    top->addWidget(m_grid, 1);
    root->addLayout(top);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("itemPages"));
    // The page order also fixes the order of m_rows, and through itemsOnForm() the order of the
    // stored items.
    for (const QString &page : orderPages())
        m_pages->addTab(buildPage(page), page);
    root->addWidget(m_pages, 1);

    onEvent(m_newShop, &QPushButton::clicked, [this] { openShopList(); });
    onEvent(m_storeButton, &QPushButton::clicked, [this] { storeOrder(); });
    onEvent(m_updateButton, &QPushButton::clicked, [this] { updateOrder(); });
    onEvent(m_printButton, &QPushButton::clicked, [this] { printOrder(); });
    onEvent(m_grid, &DataGrid::rowClicked, [this](int row) { pickOrder(row); });
    onEvent(m_date, &QDateEdit::dateChanged, [this] { loadOrders(); });
}

// Lays out one tab: a header line, then the rows that name this page. Column 0 is left to the row
// captions, so the headers start at 1. addItemRow() counts its columns separately and must keep
// the same order.
QWidget *OrdersScreen::buildPage(const QString &page)
{
    auto *w = new QWidget(m_pages);
    w->setObjectName(QStringLiteral("page_") + orderRowKey(page));
    auto *grid = new QGridLayout(w);
    const bool halves = page == orderPages().first();
    int column = 1;
    auto header = [&](const QString &text) { grid->addWidget(new QLabel(text, w), 0, column++); };
    header(QStringLiteral("mennyiség"));
    if (!halves)
        header(QStringLiteral("egység"));
    header(QStringLiteral("kg."));
    if (halves) {
        for (const QString &extra : orderExtras())
            header(extra);
        header(QStringLiteral("extrák"));
        header(QStringLiteral("megjegyzés"));
    }
    m_rows.reserve(orderRows().size());
    int line = 1;
    for (const OrderRowSpec &rowDef : orderRows())
        if (rowDef.page == page)
            addItemRow(grid, line++, rowDef, w);
    grid->setRowStretch(line, 1);
    grid->setColumnStretch(column, 1);
    return w;
}

// Creates the fields of one row and records them in m_rows. Which ones exist depends on rowDef: a
// missing unit, extras or remark field stays null and missing boxes leave an empty list, so the
// other methods test before use.
void OrdersScreen::addItemRow(QGridLayout *grid, int line, const OrderRowSpec &rowDef, QWidget *page)
{
    m_rows.push_back({});
    const size_t index = m_rows.size() - 1;
    ItemRow &row = m_rows.back();
    row.rowDef = &rowDef;
    const QString key = orderRowKey(rowDef.label);
    int column = 0;
    row.quantity = form::lineEdit(page, QStringLiteral("quantity_") + key);
    row.quantity->setText(kZero);
    row.quantity->setMaximumWidth(90);
    row.quantity->installEventFilter(this);
    grid->addWidget(form::caption(rowDef.label, row.quantity), line, column++);
    grid->addWidget(row.quantity, line, column++);
    if (rowDef.hasUnit()) {
        row.unit = form::comboBox(page, QStringLiteral("unit_") + key, false);
        row.unit->addItems(orderUnits());
        row.unit->setCurrentText(rowDef.defaultUnit);
        form::uncaptioned(row.unit, rowDef.label + QStringLiteral(" egysége"));
        grid->addWidget(row.unit, line, column++);
    }
    row.weight = form::lineEdit(page, QStringLiteral("weight_") + key);
    row.weight->setText(kZero);
    row.weight->setMaximumWidth(90);
    form::uncaptioned(row.weight, rowDef.label + QStringLiteral(" súlya (kg.)"));
    grid->addWidget(row.weight, line, column++);
    if (rowDef.kind == OrderRowKind::HalfCarcassWithExtras) {
        for (const QString &extra : orderExtras()) {
            // The leading plus is dropped for the object name: "+fej" on "comb-császár" gives
            // "extra_fej_comb_csaszar".
            QCheckBox *box = form::checkBox(
                page, extra, QStringLiteral("extra_") + orderRowKey(extra.mid(1)) + QLatin1Char('_') + key);
            box->setAccessibleName(rowDef.label + QLatin1Char(' ') + extra);
            row.boxes << box;
            grid->addWidget(box, line, column++);
        }
        row.extras = form::lineEdit(page, QStringLiteral("extras_") + key);
        form::uncaptioned(row.extras, rowDef.label + QStringLiteral(" extrái"));
        grid->addWidget(row.extras, line, column++);
    } else if (rowDef.kind == OrderRowKind::HalfCarcass) {
        // Rows without boxes skip the box columns and the extras column, so that their remark
        // lands under its header. With two extras, column goes from 3 to 6, where the remark
        // header stands.
        column += orderExtras().size() + 1;
    }
    if (rowDef.kind == OrderRowKind::HalfCarcass || rowDef.kind == OrderRowKind::HalfCarcassWithExtras) {
        row.remark = form::lineEdit(page, QStringLiteral("remark_") + key);
        form::uncaptioned(row.remark, rowDef.label + QStringLiteral(" megjegyzés"));
        grid->addWidget(row.remark, line, column++);
    }

    // Rows are found again by index: the vector is reserved, but indexes stay right whatever happens.
    onEvent(row.quantity, &QLineEdit::textEdited, [this, index] { quantityEdited(m_rows[index]); });
    if (row.unit) {
        // weightFactor() depends on the unit as well as the label, so a changed unit has to renew
        // the estimate although no quantity was typed.
        const bool liver = rowDef.label == QStringLiteral("máj");
        const bool other = rowDef.kind == OrderRowKind::Other;
        if (liver || other)
            onEvent(row.unit, &QComboBox::currentIndexChanged, [this] {
                if (ItemRow *liverRow = rowOf(QStringLiteral("máj")))
                    recomputeWeight(*liverRow);
            });
    }
    // Only the boxes of "comb-császár" write into its extras field.
    if (rowDef.label == QStringLiteral("comb-császár"))
        for (QCheckBox *box : row.boxes)
            onEvent(box, &QCheckBox::toggled, [this, index, box](bool on) { extraToggled(m_rows[index], box, on); });
}

// Finds a row by its label, the text stored in OrderItem::tetel. Returns null when the form has no
// such row.
OrdersScreen::ItemRow *OrdersScreen::rowOf(const QString &label)
{
    for (ItemRow &r : m_rows)
        if (r.rowDef->label == label)
            return &r;
    return nullptr;
}

// Runs for typed text only: textEdited is not sent for setText(), so filling or resetting the form
// does not come here, and neither does the "0" set below.
void OrdersScreen::quantityEdited(ItemRow &row)
{
    if (row.quantity->text().isEmpty()) {
        row.quantity->setText(kZero);
        row.quantity->selectAll(); // the next digit replaces it
    }
    recomputeWeight(row);
}

// The conversion's exception serves as the check. It is thrown before the weight is written, so
// after a bad quantity the previous weight stays in its field. A good quantity overwrites the
// weight of a row with an estimate, even one typed by hand.
void OrdersScreen::recomputeWeight(ItemRow &row)
{
    // Every quantity must be a whole number; the rows with an estimate also get their weight.
    const auto factor = weightFactor(row.rowDef->label, row.unit ? row.unit->currentText() : QString());
    try {
        if (!factor) {
            orderQuantity(row.quantity->text());
            setProblem(row, QString());
            return;
        }
        const qint64 weight = estimatedWeight(row.quantity->text(), *factor);
        setProblem(row, QString());
        row.weight->setText(QString::number(weight));
    } catch (const ConversionError &e) {
        setProblem(row, e.text()); // shown once, when the field is left
    }
}

// A changed text, the empty one included, counts as not yet shown. So a mistake that stays the
// same while typing goes on is reported once, but one that was corrected and made again is
// reported anew.
void OrdersScreen::setProblem(ItemRow &row, const QString &problem)
{
    if (problem != row.problem)
        row.problemShown = false;
    row.problem = problem;
    markInvalid(row.quantity, !problem.isEmpty());
}

void OrdersScreen::reportProblem(ItemRow &row)
{
    if (row.problem.isEmpty() || row.problemShown)
        return;
    // Set before the dialog opens, so a focus change caused by the dialog finds the problem
    // already reported.
    row.problemShown = true;
    ctx.dialogs.error(this, row.problem);
}

bool OrdersScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        for (ItemRow &row : m_rows)
            if (row.quantity == watched)
                reportProblem(row);
    return Screen::eventFilter(watched, event);
}

// The link goes one way: a box adds or removes its own text, but typing in the extras field ticks
// no box.
void OrdersScreen::extraToggled(ItemRow &row, QCheckBox *box, bool on)
{
    row.extras->setText(on ? extrasWith(row.extras->text(), box->text())
                           : extrasWithout(row.extras->text(), box->text()));
}

// Puts the item rows back to their starting values and clears the problem marks. The shop, the
// date and m_editedId stay as they are.
void OrdersScreen::resetForm()
{
    for (ItemRow &row : m_rows) {
        row.quantity->setText(kZero);
        row.weight->setText(kZero);
        setProblem(row, QString());
        if (row.unit) {
            const QSignalBlocker block(row.unit);
            row.unit->setCurrentText(row.rowDef->defaultUnit);
        }
        for (QCheckBox *box : row.boxes) {
            const QSignalBlocker block(box);
            box->setChecked(false);
        }
        if (row.extras)
            row.extras->clear();
        if (row.remark)
            row.remark->clear();
    }
}

// An order holds just the rows that were filled in, so without the reset the values of the order
// shown before would remain in the others.
void OrdersScreen::fillForm(const Order &order)
{
    resetForm();
    m_shop->setCurrentText(order.boltnev);
    for (const OrderItem &item : order.items) {
        ItemRow *row = rowOf(item.tetel);
        if (!row)
            continue;
        row->quantity->setText(item.mennyiseg);
        row->weight->setText(item.suly);
        if (row->unit) {
            // The weight has been set already and may have been typed by hand; a unit signal let
            // through here could replace it with an estimate.
            const QSignalBlocker block(row->unit);
            row->unit->setCurrentText(item.egyseg);
        }
        for (QCheckBox *box : row->boxes) {
            const QSignalBlocker block(box);
            // pipak is one text such as "+fej+nyesi"; a box is ticked when its own text, plus sign
            // included, occurs in it.
            box->setChecked(item.pipak.contains(box->text()));
        }
        if (row->extras)
            row->extras->setText(item.extrak);
        if (row->remark)
            row->remark->setText(item.megjegyzes);
    }
}

// A row counts as soon as one value differs from the start: quantity "0" with weight "12" gives an
// item, and so does a remark alone. A changed unit by itself does not.
std::vector<OrderItem> OrdersScreen::itemsOnForm() const
{
    std::vector<OrderItem> items;
    for (const ItemRow &row : m_rows) {
        OrderItem item;
        item.tetel = row.rowDef->label;
        item.mennyiseg = row.quantity->text().trimmed();
        item.egyseg = row.unit ? row.unit->currentText() : QString();
        item.suly = row.weight->text().trimmed();
        // The ticked texts are joined without a separator in box order, "+fej" and "+nyesi" to
        // "+fej+nyesi", the form fillForm() reads back.
        for (const QCheckBox *box : row.boxes)
            if (box->isChecked())
                item.pipak += box->text();
        item.extrak = row.extras ? row.extras->text().trimmed() : QString();
        item.megjegyzes = row.remark ? row.remark->text().trimmed() : QString();
        const bool untouched = (item.mennyiseg.isEmpty() || item.mennyiseg == kZero) &&
            (item.suly.isEmpty() || item.suly == kZero) && item.pipak.isEmpty() && item.extrak.isEmpty() &&
            item.megjegyzes.isEmpty();
        if (!untouched)
            items.push_back(item);
    }
    return items;
}

// The id is that of the picked order or 0. The date comes from the date field, so changing it
// after a pick moves the order to the new day on update.
Order OrdersScreen::orderOnForm() const
{
    Order order;
    order.id = m_editedId;
    order.datum = dateText(m_date->date());
    order.boltnev = m_shop->currentText().trimmed();
    order.items = itemsOnForm();
    return order;
}

// Checks the shop, then the quantities, then whether a row has an amount in quantity or weight. It
// stops at the first failure with one message and the focus on the field concerned; on false the
// callers return without storing or printing.
bool OrdersScreen::checkForm()
{
    if (m_shop->currentText().trimmed().isEmpty()) {
        ctx.dialogs.message(this, ordertexts::noShop);
        m_shop->setFocus();
        return false;
    }
    for (ItemRow &row : m_rows) {
        // Also a quantity that did not come from typing (a stored order loaded for changing).
        if (row.problem.isEmpty()) {
            try {
                orderQuantity(row.quantity->text());
            } catch (const ConversionError &e) {
                setProblem(row, e.text());
            }
        }
        if (!row.problem.isEmpty()) {
            // The tab has to be in front before its field can take the focus; the field's parent
            // is the page widget from buildPage().
            m_pages->setCurrentWidget(row.quantity->parentWidget());
            row.problemShown = true;
            ctx.dialogs.error(this, row.problem);
            row.quantity->setFocus();
            return false;
        }
    }
    const std::vector<OrderItem> items = itemsOnForm();
    if (std::none_of(items.begin(), items.end(),
                     [](const OrderItem &i) { return ordersAmount(i.mennyiseg) || ordersAmount(i.suly); })) {
        ctx.dialogs.message(this, ordertexts::nothingOrdered);
        m_pages->setCurrentIndex(0);
        m_rows.front().quantity->setFocus();
        return false;
    }
    return true;
}

// Refills the list but keeps what the user typed. clear() empties the edit field and addItems()
// selects the first shop, so the selection is removed and the text put back afterwards.
void OrdersScreen::loadShops()
{
    const QString typed = m_shop->currentText();
    const QStringList names = m_store.shopNameList();
    const QSignalBlocker block(m_shop);
    m_shop->clear();
    m_shop->addItems(names);
    m_shop->setCurrentIndex(-1);
    m_shop->setEditText(typed);
}

void OrdersScreen::loadOrders()
{
    m_store.ordersOfDate(m_orders, dateText(m_date->date()));
    m_grid->fitColumns();
}

// Reads the order afresh by the id in column 0, since the grid can be older than the database. If
// the order is gone, the list is reloaded and the form stays untouched.
void OrdersScreen::pickOrder(int row)
{
    const qint64 id = m_orders.value(row, 0).toLongLong();
    const auto order = m_store.order(id);
    if (!order) {
        ctx.dialogs.message(this, ordertexts::orderGone);
        loadOrders();
        return;
    }
    fillForm(*order);
    // From here the form belongs to a stored order, so storing it as a new one is switched off
    // until updateOrder() ends the change.
    m_editedId = id;
    m_updateButton->show();
    m_storeButton->setEnabled(false);
}

// If the store throws, the lines after it do not run and the typed order stays on the form for
// another try.
void OrdersScreen::storeOrder()
{
    if (!checkForm())
        return;
    Order order = orderOnForm();
    order.id = 0;
    // Pressed again, or the same order already stored at another workstation: stored twice only
    // when the user says so.
    if (m_store.sameOrder(order) && !ctx.dialogs.ask(this, ordertexts::sameOrderStored))
        return;
    m_store.storeOrder(order);
    ctx.dialogs.message(this, ordertexts::stored);
    resetForm();
    loadOrders();
}

// The editing state is ended after the store has accepted the change. When it throws, m_editedId,
// the buttons and the fields keep their values.
void OrdersScreen::updateOrder()
{
    if (m_editedId == 0) {
        ctx.dialogs.message(this, ordertexts::noOrderChosen);
        return;
    }
    if (!checkForm())
        return;
    m_store.updateOrder(orderOnForm());
    ctx.dialogs.message(this, ordertexts::updated);
    m_editedId = 0;
    m_updateButton->hide();
    m_storeButton->setEnabled(true);
    resetForm();
    loadOrders();
}

// Opens a new window that frees itself when closed and blocks this one meanwhile. The shop box is
// refreshed at each saved shop, not on closing.
void OrdersScreen::openShopList()
{
    auto *shops = new ShopListScreen(ctx, this);
    shops->setAttribute(Qt::WA_DeleteOnClose);
    shops->setWindowModality(Qt::WindowModal);
    connect(shops, &ShopListScreen::shopAdded, this, [this] { guard([this] { loadShops(); }); });
    shops->show();
}

// Prints what stands on the form, so an order can be printed before it is stored; its number is
// then empty on the sheet.
void OrdersScreen::printOrder()
{
    if (!checkForm())
        return;
    const Order order = orderOnForm();
    std::vector<QVariant> cells;
    // setRows() takes one flat list, so the six values must follow the order of the six column
    // names below; two items make twelve cells.
    for (const OrderItem &i : order.items)
        for (const QString &v : {i.tetel, i.mennyiseg, i.egyseg, i.suly, shownExtras(i.pipak, i.extrak), i.megjegyzes})
            cells.emplace_back(v);
    ResultModel sheet;
    sheet.setRows({QStringLiteral("tetel"), QStringLiteral("mennyiseg"), QStringLiteral("egyseg"),
                   QStringLiteral("suly"), QStringLiteral("extrak"), QStringLiteral("megjegyzes")},
                  std::move(cells));
    const QString date = orderDateText(order.datum);
    const QString shop = order.boltnev;
    const QString number = m_editedId ? QString::number(m_editedId) : QString();
    showReport(ctx, this, QStringLiteral("rendeles.lrf"), sheet,
               [date, shop, number](const QString &name) -> std::optional<QString> {
                   if (name == QLatin1String("datum"))
                       return date;
                   if (name == QLatin1String("bolt"))
                       return shop;
                   if (name == QLatin1String("azonosito"))
                       return number;
                   return std::nullopt;
               });
}

} // namespace vz::messaging
