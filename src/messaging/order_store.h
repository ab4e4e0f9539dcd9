#pragma once
// The statements of the shop orders: the shop list `bolt` and the stored orders (`rendeles` with
// its item rows `rendeles_tetel`, tables of this program, see the README).
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vz {

class Database;
class ResultModel;

} // namespace vz

namespace vz::messaging {

// One item row of an order, the texts as the form shows them.
struct OrderItem {
    QString tetel; // the row's label ("fél", "máj", ...)
    QString mennyiseg; // quantity
    QString egyseg; // unit ("db", "kg", "r.", "l."); empty for the half-carcass rows
    QString suly; // weight in kg
    QString pipak; // the ticked boxes of the row, e.g. "+fej+nyesi"
    QString extrak; // the extras field
    QString megjegyzes; // remark
    bool operator==(const OrderItem &) const = default;
};

struct Order {
    qint64 id = 0; // 0 until stored
    QString datum; // delivery date "YYYY-MM-DD"
    QString boltnev; // shop
    std::vector<OrderItem> items; // in form order
};

class OrderStore {
public:
    explicit OrderStore(Database &db) : m_db(db) {}

    // --- shops ---
    void shopNames(ResultModel &model); // boltnev, ascending
    QStringList shopNameList();
    // Inserts a shop (name trimmed).
    void addShop(const QString &name);

    // --- orders ---
    // Stores the order and its items in one transaction; returns its id.
    qint64 storeOrder(const Order &order);
    // Replaces the date, the shop and the items of a stored order in one transaction. Throws
    // vz::Error when the order no longer exists.
    void updateOrder(const Order &order);
    // The orders of one delivery date, in storing order, with the columns "ID:" and "Megrendelő:".
    void ordersOfDate(ResultModel &model, const QString &datum);
    std::optional<Order> order(qint64 id);
    // The order stored last.
    std::optional<Order> newestOrder();
    // A stored order of the same delivery date and shop (as the database compares names) with
    // exactly the same items, if there is one (its id).
    std::optional<qint64> sameOrder(const Order &order);
    // The items of an order for the printed sheet: tetel, mennyiseg, egyseg, suly, extrak, megjegyzes.
    void orderSheet(ResultModel &model, qint64 id);

private:
    void insertItems(qint64 orderId, const std::vector<OrderItem> &items);

    Database &m_db;
};

// The items of an order in one line each, as the main window shows the latest order
// ("fél: 3 (90 kg.)", "máj: 4 r. (60 kg.)", "karajos: 2 +nyesi"); the extras as shownExtras().
QStringList orderItemLines(const Order &order);
// An order's delivery date as the main window shows it: the workstation's short date
// ("2031. 03. 14."); a stored text that is no date is shown as it is.
QString orderDateText(const QString &datum);

} // namespace vz::messaging
