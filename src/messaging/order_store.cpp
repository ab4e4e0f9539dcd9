/*
 * Stores and reads shop orders: a head row in `rendeles` and its numbered item rows in
 * `rendeles_tetel`. Storing and updating each run in one transaction and share insertItems(), so
 * head and items change together. order() and newestOrder() select a head and leave the rest to
 * readOrder(), and sameOrder() builds on order() to compare a new order with stored ones. The two
 * functions at the end turn an order and its date into display text.
 */
#include "messaging/order_store.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "messaging/order_rules.h"

namespace vz::messaging {

namespace {
constexpr const char *kShopNames = "SELECT boltnev FROM bolt ORDER BY boltnev ASC";
constexpr const char *kAddShop = "INSERT INTO bolt (boltnev) VALUES (:pboltnev)";

constexpr const char *kInsertOrder = "INSERT INTO rendeles (datum, boltnev) VALUES (:pdatum, :pboltnev)";
constexpr const char *kUpdateOrder =
    "UPDATE rendeles SET datum = :pdatum, boltnev = :pboltnev, modositva = NOW() WHERE id = :pid";
// Holds the head row until the transaction ends, so another workstation cannot change or delete
// the order halfway through an update.
constexpr const char *kLockOrder = "SELECT id FROM rendeles WHERE id = :pid FOR UPDATE";
constexpr const char *kDeleteItems = "DELETE FROM rendeles_tetel WHERE rendeles_id = :pid";
constexpr const char *kInsertItem =
    "INSERT INTO rendeles_tetel (rendeles_id, sorrend, tetel, mennyiseg, egyseg, suly, pipak, extrak, megjegyzes) "
    "VALUES (:pid, :psorrend, :ptetel, :pmennyiseg, :pegyseg, :psuly, :ppipak, :pextrak, :pmegjegyzes)";
constexpr const char *kOrdersOfDate =
    "SELECT id AS `ID:`, boltnev AS `Megrendelő:` FROM rendeles WHERE datum = :pdatum ORDER BY id ASC";
constexpr const char *kOrder = "SELECT id, datum, boltnev FROM rendeles WHERE id = :pid";
// Newest means the highest id, the order entered last, whatever day its `datum` names.
constexpr const char *kNewestOrder = "SELECT id, datum, boltnev FROM rendeles ORDER BY id DESC LIMIT 1";
// Narrows the candidates by day and shop only; sameOrder() compares the items itself.
constexpr const char *kOrdersOfShop =
    "SELECT id FROM rendeles WHERE datum = :pdatum AND boltnev = :pboltnev ORDER BY id ASC";
// readOrder() takes these columns by position into the fields of OrderItem, so the column order
// must not change on its own.
constexpr const char *kItems = "SELECT tetel, mennyiseg, egyseg, suly, pipak, extrak, megjegyzes FROM rendeles_tetel "
                               "WHERE rendeles_id = :pid ORDER BY sorrend ASC";
constexpr const char *kSheet = "SELECT tetel, mennyiseg, egyseg, suly, extrak, megjegyzes FROM rendeles_tetel "
                               "WHERE rendeles_id = :pid ORDER BY sorrend ASC";

// Expects a query not yet advanced whose columns are id, datum and boltnev. No head row gives
// nothing; a head without items gives an order with an empty item list.
std::optional<Order> readOrder(Database &db, QSqlQuery &head)
{
    if (!head.next())
        return std::nullopt;
    Order o;
    o.id = head.value(0).toLongLong();
    o.datum = head.value(1).toString();
    o.boltnev = head.value(2).toString();
    // Releases the head result before the item query runs on the same database.
    head.finish();
    QSqlQuery q = db.select(QString::fromUtf8(kItems), {{"pid", o.id}});
    while (q.next())
        o.items.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return o;
}
} // namespace

void OrderStore::shopNames(ResultModel &model)
{
    m_db.fill(model, QString::fromUtf8(kShopNames));
}

QStringList OrderStore::shopNameList()
{
    QStringList names;
    QSqlQuery q = m_db.select(QString::fromUtf8(kShopNames));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void OrderStore::addShop(const QString &name)
{
    // Trimmed like the shop name of an order, so both are stored in the same form.
    m_db.exec(QString::fromUtf8(kAddShop), {{"pboltnev", name.trimmed()}});
}

// Both callers run this inside their transaction, so a failure at a later item does not leave the
// earlier ones stored alone.
void OrderStore::insertItems(qint64 orderId, const std::vector<OrderItem> &items)
{
    // Incremented before use: the first item gets `sorrend` 1. The reading statements sort by it,
    // which brings the items back in the order given.
    int position = 0;
    for (const OrderItem &i : items)
        m_db.exec(QString::fromUtf8(kInsertItem),
                  {{"pid", orderId},
                   {"psorrend", ++position},
                   {"ptetel", i.tetel},
                   {"pmennyiseg", i.mennyiseg},
                   {"pegyseg", i.egyseg},
                   {"psuly", i.suly},
                   {"ppipak", i.pipak},
                   {"pextrak", i.extrak},
                   {"pmegjegyzes", i.megjegyzes}});
}

qint64 OrderStore::storeOrder(const Order &order)
{
    qint64 id = 0;
    m_db.transaction([&] {
        m_db.exec(QString::fromUtf8(kInsertOrder), {{"pdatum", order.datum}, {"pboltnev", order.boltnev.trimmed()}});
        // Read right after the head insert, because the item inserts that follow could replace the
        // last id.
        id = m_db.lastInsertId();
        insertItems(id, order.items);
    });
    return id;
}

void OrderStore::updateOrder(const Order &order)
{
    m_db.transaction([&] {
        // An UPDATE that matches no row is not an error in SQL, so a deleted order could go
        // unnoticed without this check. It throws before anything is written.
        if (!m_db.scalar(QString::fromUtf8(kLockOrder), {{"pid", order.id}}).isValid())
            throw Error(ordertexts::orderGone);
        m_db.exec(QString::fromUtf8(kUpdateOrder),
                  {{"pdatum", order.datum}, {"pboltnev", order.boltnev.trimmed()}, {"pid", order.id}});
        // The items are replaced as a whole: removed ones disappear and the numbering starts at 1
        // again, with no need to match old rows to new.
        m_db.exec(QString::fromUtf8(kDeleteItems), {{"pid", order.id}});
        insertItems(order.id, order.items);
    });
}

void OrderStore::ordersOfDate(ResultModel &model, const QString &datum)
{
    m_db.fill(model, QString::fromUtf8(kOrdersOfDate), {{"pdatum", datum}});
}

std::optional<Order> OrderStore::order(qint64 id)
{
    QSqlQuery head = m_db.select(QString::fromUtf8(kOrder), {{"pid", id}});
    return readOrder(m_db, head);
}

std::optional<Order> OrderStore::newestOrder()
{
    QSqlQuery head = m_db.select(QString::fromUtf8(kNewestOrder));
    return readOrder(m_db, head);
}

// Returns the lowest id with the same day, shop and items. The id of the given order plays no
// part, so an order already stored can find itself.
std::optional<qint64> OrderStore::sameOrder(const Order &order)
{
    // The ids are collected and the query finished first, since order() runs further queries for
    // each of them.
    std::vector<qint64> ids;
    QSqlQuery q =
        m_db.select(QString::fromUtf8(kOrdersOfShop), {{"pdatum", order.datum}, {"pboltnev", order.boltnev.trimmed()}});
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    q.finish();
    // The lists must agree in length and sequence too: the same items in another order are not a
    // match. An order deleted since the ids were read is passed over.
    for (const qint64 id : ids)
        if (const auto stored = this->order(id); stored && stored->items == order.items)
            return id;
    return std::nullopt;
}

void OrderStore::orderSheet(ResultModel &model, qint64 id)
{
    m_db.fill(model, QString::fromUtf8(kSheet), {{"pid", id}});
}

// Gives one line per item, leaving out the parts that are empty: "máj", "3", "db" and "6" become
// "máj: 3 db (6 kg.)".
QStringList orderItemLines(const Order &order)
{
    QStringList lines;
    for (const OrderItem &i : order.items) {
        QString line = i.tetel + QStringLiteral(": ") + i.mennyiseg;
        if (!i.egyseg.isEmpty())
            line += QLatin1Char(' ') + i.egyseg;
        // The weight is text, and only an empty one or exactly "0" is left out.
        if (!i.suly.isEmpty() && i.suly != QStringLiteral("0"))
            line += QStringLiteral(" (%1 kg.)").arg(i.suly);
        // Merges boxes and extras field, so a caption present in both is shown once.
        if (const QString extras = shownExtras(i.pipak, i.extrak); !extras.isEmpty())
            line += QLatin1Char(' ') + extras;
        if (!i.megjegyzes.isEmpty())
            line += QStringLiteral(" – ") + i.megjegyzes;
        lines << line;
    }
    return lines;
}

// A stored text that cannot be read as a date is returned unchanged rather than shown as blank.
QString orderDateText(const QString &datum)
{
    const QDate date = dateFromText(datum);
    return date.isValid() ? date.toString(QStringLiteral("yyyy. MM. dd.")) : datum;
}

} // namespace vz::messaging
