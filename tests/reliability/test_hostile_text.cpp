// Hostile texts on every path that writes user text to the database: each text is written through
// a store (or the editable grid's navigator), read back through the store, and must come back
// exactly as written (trimmed where the path trims on purpose), or be refused with a Hungarian
// message that names the column while nothing at all is stored.
#include "byproducts/byproduct_store.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "data/schema.h"
#include "data/server_errors.h"
#include "foodsafety/foodsafety_store.h"
#include "gates/gates_store.h"
#include "gut/gut_rules.h"
#include "gut/gut_store.h"
#include "intake/delivery_reports_store.h"
#include "intake/intake_store.h"
#include "maintenance/maintenance_store.h"
#include "messaging/messenger_store.h"
#include "messaging/order_store.h"
#include "slaughter/slaughter_store.h"
#include "support/recording_dialogs.h"
#include "ui/grid_navigator.h"
#include "ui/screen_context.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <optional>

using namespace vz;
using namespace vz::intake;
using namespace vz::slaughter;
using namespace vz::gates;
using namespace vz::foodsafety;
using namespace vz::messaging;
using vz::test::RecordingDialogs;

namespace {

// --- the private database ---

// The private server of the test run (VZ_TEST_DB_SOCKET / VZ_TEST_DB_PORT, root without a
// password), a database of this test's own, and the context the editable grids take.
struct Env {
    // Sets up in a fixed order: the admin connection opens without naming a database, because the
    // one it drops and creates may not exist yet, and only then can db connect to it and receive
    // the schema. A failure in this constructor means no test can run.
    explicit Env(const QString &name) : dbName(name), db(QStringLiteral("hostile_") + name)
    {
        admin.open(settings(QString()));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(dbName));
        // utf8mb4 is what lets the columns hold 4-byte characters. With a narrower character set
        // the emoji texts would be refused, and the paths that expect them back unchanged would
        // fail.
        admin.exec(
            QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(dbName));
        db.open(settings(dbName));
        createSchema(db);
    }
    ~Env()
    {
        // Only the connections are closed. The database stays on the server until the DROP at the
        // start of the next run, so its tables can still be looked at after a failure.
        db.close();
        admin.close();
    }
    // Used for both connections: the admin one passes an empty database name, the other one the
    // name of the test's database. Without the environment variables the port falls back to 3306
    // and the socket path is empty.
    static ConnectionSettings settings(const QString &database)
    {
        ConnectionSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = qEnvironmentVariable("VZ_TEST_DB_PORT", QStringLiteral("3306"));
        s.unixSocket = qEnvironmentVariable("VZ_TEST_DB_SOCKET");
        s.user = QStringLiteral("root");
        s.database = database;
        return s;
    }
    // Empties every table and puts back the gut-processing counter row.
    void reset()
    {
        // TRUNCATE also restarts the auto-increment counters, unlike the DELETE the path test uses
        // between its texts. It empties the counter table as well, which is why the row below has
        // to be put back.
        for (const QString &t : schemaTables())
            db.exec(QStringLiteral("TRUNCATE TABLE `%1`").arg(t));
        db.exec(QStringLiteral("INSERT INTO belsor (ID, sor) VALUES (1, '1')"));
        dialogs.clear();
    }

    QString dbName;
    Database admin{QStringLiteral("hostile_admin")};
    Database db;
    RecordingDialogs dialogs;
    // Built from db and dialogs, so it has to stay declared after them: members are initialised in
    // the order of their declaration.
    ScreenContext ctx{db, dialogs};
};

// --- the hostile texts ---

QString repeated(const QString &unit, int codePoints)
{
    // Works on code points, not on UTF-16 units, so a surrogate pair counts once and is not cut in
    // half. Asking for 255 of the pig emoji gives 255 characters, although the QString then holds
    // 510 units. The unit must not be empty, because the index is taken modulo its length.
    const QList<uint> units = unit.toUcs4();
    QList<uint> out;
    // The last repetition may be partial. The mixed unit has 9 code points, so 10000 of them are
    // 1111 whole repetitions plus one more "ő".
    for (int i = 0; i < codePoints; ++i)
        out << units.at(i % units.size());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(out.constData()), out.size());
}

// The name becomes the last part of the test row's label, so it should stay unique in the list;
// the text is what gets written.
struct HostileText {
    const char *name;
    QString text;
};

const std::vector<HostileText> &hostileTexts()
{
    // The long entries sit around the size limits. 255 emoji just fit VARCHAR(255) although they
    // take 1020 bytes, 256 letters are one too many, and the 10000 mixed characters overflow a
    // VARCHAR but take only 15556 bytes, which a TEXT column holds. The blank entries tell
    // trimming paths from those that keep the text as it is.
    static const std::vector<HostileText> texts = {
        {"empty", QString()},
        {"sql injection", QStringLiteral("'; DROP TABLE bolt; -- ")},
        {"quotes", QStringLiteral("\"idéző\" 'aposztróf' `vissza`")},
        {"backslashes", QStringLiteral("C:\\temp\\új\\")},
        {"escape sequences", QStringLiteral("\\' \\\" \\n \\0 \\% \\_ \\\\")},
        {"placeholder lookalikes", QStringLiteral(":pnev ? :1 %s $1 @x")},
        {"control characters", QStringLiteral("sor1\r\nsor2\ttab\x01\x1b[0m\x7f")},
        {"like wildcards", QStringLiteral("100% _kész_ %_%")},
        {"leading and trailing blanks", QStringLiteral("  két szóköz  ")},
        {"blanks only", QStringLiteral("   ")},
        {"tab and newline at the ends", QStringLiteral("\tszöveg\n")},
        {"hungarian letters", QStringLiteral("Árvíztűrő tükörfúrógép ŐŰőű")},
        {"combining accents", QString::fromUtf8("A\xcc\x81rvi\xcc\x81ztu\xcc\x8bro\xcc\x8b")},
        {"emoji", QString::fromUtf8("🐷🥩🔪 malac")},
        {"emoji sequences and flags", QString::fromUtf8("👨‍👩‍👧 🇭🇺 👍🏽")},
        {"other 4-byte characters", QString::fromUtf8("𝕳𝖊𝖑𝖑𝖔 𠜎𠜱 𝄞")},
        {"bidirectional and invisible", QString::fromUtf8("\u202Eabc\u202C שלום a\u200Bb\uFEFFc")},
        {"255 emoji", repeated(QString::fromUtf8("🐷"), 255)},
        {"256 letters", repeated(QStringLiteral("ő"), 256)},
        {"10000 mixed characters", repeated(QString::fromUtf8("ő🐷'\\%_\"e\xcc\x81"), 10000)},
    };
    return texts;
}

// --- the write paths ---

// How a column's size is counted: VARCHAR(n) holds n characters, TEXT 65,535 bytes.
enum class Limit {
    Chars,
    Bytes
};
// What the path stores of the text it is given.
enum class Stored {
    // The default for a field: surrounding blanks, tabs and line ends are expected back too.
    AsGiven,
    Trimmed, // names and list entries are stored without surrounding blanks
    WorkLogLine // a work-log line: the text and a CR LF
};

struct Field {
    // Only the pointer is kept, so the characters must outlive the Field. String literals do;
    // names made at run time need storage that lasts as long as the paths.
    const char *column; // as the server names it
    int size;
    Limit limit = Limit::Chars;
    Stored stored = Stored::AsGiven;
};

constexpr int varchar = 255;
constexpr int textBytes = 65535; // a TEXT column

// The test's own model of what a store does to a text before writing it. It serves both as the
// value expected back and as the value measured against the column, so it has to change together
// with the stores.
QString storedValue(const Field &f, const QString &t)
{
    switch (f.stored) {
    case Stored::AsGiven:
        return t;
    case Stored::Trimmed:
        return t.trimmed();
    case Stored::WorkLogLine:
        return t + QStringLiteral("\r\n");
    }
    // Reached only with a value outside the enumeration; the switch covers the declared ones.
    return t;
}

// Expects the value as stored, not as typed: 256 characters of which two are outer blanks fit a
// trimmed VARCHAR(255). Characters are counted as code points, since QString::size() would count
// an emoji twice and wrongly predict a refusal for 255 of them. TEXT is measured in UTF-8 bytes.
bool fits(const Field &f, const QString &value)
{
    return f.limit == Limit::Chars ? value.toUcs4().size() <= f.size : value.toUtf8().size() <= f.size;
}

// The stores share one connection, so what one of them writes can be read through another. They
// are deleted before the Env that owns this connection.
struct Stores {
    explicit Stores(Database &db) :
        intake(db),
        slaughter(db),
        byproducts(db),
        foodSafety(db),
        gates(db),
        gut(db),
        maintenance(db),
        messenger(db),
        orders(db)
    {}
    IntakeStore intake;
    SlaughterStore slaughter;
    byproducts::ByproductStore byproducts;
    FoodSafetyStore foodSafety;
    GatesStore gates;
    gut::GutStore gut;
    maintenance::MaintenanceStore maintenance;
    MessengerStore messenger;
    OrderStore orders;
};

// What a path has stored: the values of its fields in their order (plus whatever else the path
// must leave alone), or nothing when no row is there.
using Reading = std::optional<QStringList>;

// One way for text to get into the database, as data the test can loop over. The test calls
// prepare, reads once, writes, and reads again. A refusal must leave write as a vz Error, since
// that is what the test catches; other outcomes are checked inside write with the QtTest macros.
struct WritePath {
    QString name;
    // Has to list each table the path writes to. A row left from the previous text would turn the
    // next reading into a "more than one row" marker.
    QStringList tables; // emptied before each text
    // The order decides which column a refusal must name: the first one here whose value does not
    // fit.
    std::vector<Field> fields; // in the order the statements write them; all get the text
    std::function<void(Env &, Stores &)> prepare; // rows the write needs, may be empty
    std::function<void(Env &, Stores &, const QString &)> write;
    // Receives the text as well, because some readings look the row up by it.
    std::function<Reading(Env &, Stores &, const QString &)> read;
};

// The values come back in the order of the columns asked for, which must match the order of the
// path's fields. A NULL turns into an empty string here, so the two cannot be told apart in a
// reading.
QStringList rowValues(const ResultModel &m, int row, const QStringList &columns)
{
    QStringList values;
    for (const QString &c : columns)
        values << m.value(row, c).toString();
    return values;
}

// The one row of a result, or nothing; more than one row fails the test.
Reading onlyRow(const ResultModel &m, const QStringList &columns)
{
    if (m.rowCount() == 0)
        return std::nullopt;
    // Stands in for the values when there are too many rows, for example "<2 rows>". It differs
    // from what any path expects, and it puts the count into the failure output.
    if (m.rowCount() != 1)
        return QStringList{QStringLiteral("<%1 rows>").arg(m.rowCount())};
    return rowValues(m, 0, columns);
}

// The counterpart of onlyRow() for stores that return a plain list. A single empty entry still
// counts as stored: the blanks-only text on a trimming path is expected back as one empty item,
// not as an empty list.
Reading onlyItem(const QStringList &list)
{
    if (list.isEmpty())
        return std::nullopt;
    if (list.size() != 1)
        return QStringList{QStringLiteral("<%1 items>").arg(list.size())};
    return list;
}

Reading gateLog(Stores &s, GateLog which, const QStringList &columns)
{
    ResultModel m;
    s.gates.entryLog(m, which);
    return onlyRow(m, columns);
}

// Fills date columns that do not take the hostile text. The stunning check also uses it as both
// ends of the date range it is read back with.
const QString day = QStringLiteral("2026-03-04");

// A batch with ordinary values, for paths where the issuing itself is not under test. Number and
// proposed number both get the counter's current value, so build the batch right before issuing
// it.
gut::BatchIssue plainBatch(Stores &s)
{
    gut::BatchIssue b;
    b.number = b.proposed = s.gut.counter();
    b.kdatum = day;
    b.tartalom = QStringLiteral("Vékonybél");
    b.tarolo = QStringLiteral("Hordó");
    b.gyarto = gut::ownManufacturer;
    b.keszito = QStringLiteral("Kiss Anna");
    return b;
}

// The serial of the one batch in the table.
QString onlySerial(Stores &s)
{
    ResultModel m;
    s.gut.issuedBatches(m);
    // With no batch, or more than one, the serial is empty. The paths using it therefore depend on
    // their tables being emptied and exactly one batch being issued in prepare.
    return m.rowCount() == 1 ? m.text(0, QStringLiteral("sorszam")) : QString();
}

Reading batchReading(Stores &s, const QStringList &columns)
{
    ResultModel m;
    s.gut.issuedBatches(m);
    return onlyRow(m, columns);
}

// Puts the same text into the seven item columns that orderReading() lists, so one write tries
// them together.
OrderItem itemOf(const QString &t)
{
    return OrderItem{t, t, t, t, t, t, t};
}

// Flattens an order into the shop name followed by seven values for each item, in the order of
// orderFields. One item gives 8 values. An item left behind by a change would make it 15, so it
// shows up as a difference.
Reading orderReading(const std::optional<Order> &o)
{
    if (!o)
        return std::nullopt;
    QStringList values{o->boltnev};
    for (const OrderItem &i : o->items)
        values << i.tetel << i.mennyiseg << i.egyseg << i.suly << i.pipak << i.extrak << i.megjegyzes;
    return values;
}

// The sizes differ, so the column to be named depends on the length. The 28-character "quotes"
// text passes tetel (64) and mennyiseg (32) and is refused at egyseg (8); 255 emoji pass boltnev
// and stop at tetel; 256 letters already stop at boltnev.
const std::vector<Field> orderFields = {{"boltnev", varchar, Limit::Chars, Stored::Trimmed},
                                        {"tetel", 64},
                                        {"mennyiseg", 32},
                                        {"egyseg", 8},
                                        {"suly", 32},
                                        {"pipak", 64},
                                        {"extrak", varchar},
                                        {"megjegyzes", varchar}};

// The editable grid of a table, as a screen shows it, with its navigator.
struct EditableGrid {
    // The view is passed to the model and to the navigator, and the navigator also gets the model.
    // This relies on the members being declared as view, model, navigator; reordering them would
    // hand over members not yet initialised.
    EditableGrid(Env &env, const QString &table) :
        model(makeEditableTable(env.ctx, table, &view)), navigator(env.ctx, &view, model)
    {
        view.setModel(model);
        view.show();
    }
    // Types the value into the cell's editor as a user does (an empty value: the cell's text
    // selected and deleted) and leaves the cell, which hands the editor's text to the model.
    void set(int row, const QString &column, const QString &value)
    {
        // The column is looked up by its database name, so the helper does not depend on how the
        // screen orders the columns.
        const QModelIndex cell = model->index(row, model->fieldIndex(column));
        view.setCurrentIndex(cell);
        // An item view creates its cell editors as children of its viewport, so that is where an
        // open one is found. Reusing it keeps the editor the navigator opened; edit() is called
        // only when there is none.
        auto *editor = view.viewport()->findChild<QLineEdit *>(); // the navigator opens one on a new row
        if (!editor) {
            view.edit(cell);
            editor = view.viewport()->findChild<QLineEdit *>();
        }
        // On failure this macro returns from set() only, and the caller goes on to post. The test
        // notices it afterwards through currentTestFailed().
        QVERIFY2(editor, "the cell opened no editor");
        // Select and delete comes first, so that an empty value is a real deletion in the editor
        // and not a cell left untouched.
        editor->selectAll();
        editor->del();
        // The longest text fits the line edit: 10000 code points with 1111 emoji among them are
        // 11111 UTF-16 units, below QLineEdit's default limit of 32767.
        if (!value.isEmpty())
            editor->setText(value);
        // Both slots are protected in QAbstractItemView, so they are called by name through the
        // meta-object system, and the argument types must match their signatures exactly. The
        // commit must come first, because closing gives up the editor whose text it reads. NoHint
        // keeps the view from opening another cell.
        QMetaObject::invokeMethod(&view, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(&view, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    // Clicks the real button, found by its object name, so the post takes the same way as a
    // user's. It returns nothing: an error ends up in the recorded dialogs, and the caller has to
    // look there.
    void post() { navigator.findChild<QToolButton *>(QStringLiteral("navPost"))->click(); }
    QTableView view;
    QSqlTableModel *model;
    GridNavigator navigator;
};

// Builds the table of paths that drives the main test. To cover a new write, add an entry whose
// fields, write and read list the columns in the same order. The closures outlive the loops here,
// so loop variables are captured by value.
std::vector<WritePath> writePaths()
{
    using E = Env;
    using S = Stores;
    std::vector<WritePath> paths;

    // --- intake ---
    {
        std::vector<Field> fields;
        // Static because the fields keep only pointers into these byte arrays, and the paths are
        // used long after this function has returned. The list is only ever appended to, so the
        // function is meant to run once, as initTestCase does; a second call would list the
        // columns twice.
        static QList<QByteArray> names;
        // The fields come from the record's own column list, so a column added there is tested
        // without a change here.
        for (const QString &c : intake::DeliveryRecord::columns())
            names << c.toLatin1();
        for (const QByteArray &n : names)
            fields.push_back({n.constData(), varchar});
        paths.push_back({"intake: registering a delivery",
                         {"beszallitasok"},
                         fields,
                         {},
                         [](E &, S &s, const QString &t) {
                             QStringList values;
                             // Supplies as many values as the record has columns. The reading
                             // returns them through values(), whose order must be the one of
                             // columns().
                             for (int i = 0; i < intake::DeliveryRecord::columns().size(); ++i)
                                 values << t;
                             s.intake.insertDelivery(intake::DeliveryRecord::fromValues(values));
                         },
                         [](E &, S &s, const QString &) -> Reading {
                             ResultModel m;
                             s.intake.browseDeliveries(m, QString(), DeliveryOrder::DateDesc);
                             if (m.rowCount() != 1)
                                 return m.rowCount() == 0 ? Reading() : QStringList{QStringLiteral("<rows>")};
                             return IntakeStore::deliveryAt(m, 0).record.values();
                         }});
    }
    for (const SupplierTable table : {SupplierTable::Contract, SupplierTable::Own}) {
        // The table name comes from the store for both the label and the table to be emptied, so
        // each of the two passes clears the table it is about to fill.
        paths.push_back({QStringLiteral("intake: adding a supplier to ") + IntakeStore::tableName(table),
                         {IntakeStore::tableName(table)},
                         {{"kod", varchar}, {"beszallito", varchar}, {"helyseg", varchar}, {"megye", varchar}},
                         {},
                         [table](E &, S &s, const QString &t) {
                             s.intake.addSupplier(table, {t, t, t, t});
                         },
                         [table](E &, S &s, const QString &) -> Reading {
                             ResultModel m;
                             s.intake.suppliers(m, table);
                             return onlyRow(m, {"kod", "beszallito", "helyseg", "megye"});
                         }});
    }
    // A change to an existing row, so a refusal is not proved by an empty table: the reading
    // before the write is "1200", and it must still be "1200" afterwards.
    paths.push_back({"intake: shipment weight",
                     {"beszallitasok"},
                     {{"kg", varchar}},
                     [](E &, S &s) {
                         intake::DeliveryRecord r;
                         r.datum = day;
                         r.sorsz_intra = QStringLiteral("77");
                         r.kg = QStringLiteral("1200");
                         s.intake.insertDelivery(r);
                     },
                     [](E &, S &s, const QString &t) {
                         ResultModel m;
                         s.intake.deliveryWeights(m);
                         // The call must report one delivery changed. For an over-long text it
                         // throws before the comparison is made.
                         QCOMPARE(s.intake.setDeliveryWeight(m.text(0, QStringLiteral("ID")), t), 1);
                     },
                     [](E &, S &s, const QString &) -> Reading {
                         ResultModel m;
                         s.intake.deliveryWeights(m);
                         return onlyRow(m, {"kg"});
                     }});

    // --- slaughter ---
    paths.push_back({"slaughter: recording a handing-over",
                     {"vagas", "beszallitasok"},
                     {{"datum", varchar},
                      {"kod", varchar},
                      {"sorsz_intra", varchar},
                      {"tenyeszet", varchar},
                      {"cim", varchar},
                      {"bdatum", varchar},
                      {"szallas", varchar},
                      {"sorszam", varchar},
                      {"bervagas", varchar}},
                     {},
                     [](E &, S &s, const QString &t) {
                         // The sixth value is a number and stays at 5; the other nine take the
                         // text. The outcome has to be Stored, since this call can also report a
                         // result without throwing.
                         SlaughterRecord r{t, t, t, t, t, 5, t, t, t, t};
                         QCOMPARE(s.slaughter.recordSlaughter(r, 100, true).status, RecordOutcome::Stored);
                     },
                     [](E &, S &s, const QString &t) -> Reading {
                         // The row is looked up by the hostile text itself. A text that was stored
                         // correctly but mishandled in this query would therefore also fail, as no
                         // row would be found.
                         ResultModel m;
                         s.slaughter.recordsForTracking(m, t);
                         return onlyRow(m,
                                        {"datum", "kod", "sorsz_intra", "tenyeszet", "cim", "bdatum", "szallas",
                                         "sorszam", "bervagas"});
                     }});
    // Some columns keep the blanks and some lose them in the same row. For "  két szóköz  " the
    // first two are expected with the outer blanks and the other five as "két szóköz".
    paths.push_back({"slaughter: daily posting list",
                     {"temp_kiir"},
                     {{"ktenyeszto", varchar},
                      {"kcim", varchar},
                      {"kdb", varchar, Limit::Chars, Stored::Trimmed},
                      {"bervagas", varchar, Limit::Chars, Stored::Trimmed},
                      {"sorsz_intra", varchar, Limit::Chars, Stored::Trimmed},
                      {"kod", varchar, Limit::Chars, Stored::Trimmed},
                      {"sorszam", varchar, Limit::Chars, Stored::Trimmed}},
                     {},
                     [](E &, S &s, const QString &t) {
                         s.slaughter.addPosting({t, t, t, t, t, t, t});
                     },
                     [](E &, S &s, const QString &) -> Reading {
                         ResultModel m;
                         s.slaughter.postingList(m);
                         return onlyRow(m, {"ktenyeszto", "kcim", "kdb", "bervagas", "sorsz_intra", "kod", "sorszam"});
                     }});
    paths.push_back(
        {"slaughter: weekend carry-over list",
         {"temp_hetvege"},
         {{"hkod", varchar}, {"htenyeszto", varchar}, {"hcim", varchar}, {"hdb", varchar}, {"hbervagas", varchar}},
         {},
         [](E &, S &s, const QString &t) {
             s.slaughter.addCarryOver({t, t, t, t, t});
         },
         [](E &, S &s, const QString &) -> Reading {
             ResultModel m;
             s.slaughter.carryOverList(m);
             return onlyRow(m, {"hkod", "htenyeszto", "hcim", "hdb", "hbervagas"});
         }});

    // --- by-products ---
    paths.push_back({"by-products: consignment",
                     {"atev"},
                     {{"kategoria", varchar}, {"suly", varchar}},
                     {},
                     [](E &, S &s, const QString &t) { s.byproducts.recordConsignment(day, t, t); },
                     [](E &env, S &, const QString &) -> Reading {
                         // The statistics screen shows the table itself (an editable grid).
                         ResultModel m;
                         env.db.fill(m, QStringLiteral("SELECT kategoria, suly FROM atev"));
                         return onlyRow(m, {"kategoria", "suly"});
                     }});

    // --- food safety ---
    paths.push_back({"food safety: stunning check",
                     {"kabito"},
                     {{"frekvencia", varchar},
                      {"feszultseg", varchar},
                      {"aramer", varchar},
                      {"fenyhang", varchar},
                      {"kabmertek", varchar}},
                     {},
                     [](E &, S &s, const QString &t) {
                         // The date stays a valid day because the reading selects by date range; a
                         // hostile text there would make the row impossible to find.
                         s.foodSafety.recordStunningCheck({day, t, t, t, t, t});
                     },
                     [](E &, S &s, const QString &) -> Reading {
                         ResultModel m;
                         s.foodSafety.stunningChecksBetween(m, day, day);
                         return onlyRow(m, {"frekvencia", "feszultseg", "aramer", "fenyhang", "kabmertek"});
                     }});
    paths.push_back(
        {"food safety: confiscation",
         {"kobzas"},
         {{"datum", varchar}, {"okod", varchar}, {"sorintra", varchar}, {"leiras", varchar}, {"db", varchar}},
         {},
         [](E &, S &s, const QString &t) {
             s.foodSafety.recordConfiscation({t, t, t, t, t});
         },
         [](E &, S &s, const QString &) -> Reading {
             ResultModel m;
             s.foodSafety.confiscations(m);
             return onlyRow(m, {"datum", "okod", "sorintra", "leiras", "db"});
         }});
    paths.push_back({"food safety: packaging material",
                     {"csomagolo"},
                     {{"datum", varchar},
                      {"szamlaszam", varchar},
                      {"megnev", varchar},
                      {"mennyiseg", varchar},
                      {"kg", varchar},
                      {"kod", varchar}},
                     {},
                     [](E &, S &s, const QString &t) {
                         // All six columns take the text, the date and the amounts included, so
                         // the store must pass them on as plain text and not try to convert them.
                         s.foodSafety.recordPackaging({t, t, t, t, t, t});
                     },
                     [](E &, S &s, const QString &) -> Reading {
                         ResultModel m;
                         s.foodSafety.allPackaging(m);
                         return onlyRow(m, {"datum", "szamlaszam", "megnev", "mennyiseg", "kg", "kod"});
                     }});

    // --- gates ---
    paths.push_back({"gates: person name list",
                     {"tszemelyeknev"},
                     {{"nev", varchar, Limit::Chars, Stored::Trimmed}},
                     {},
                     [](E &, S &s, const QString &t) { s.gates.addPersonName(t); },
                     [](E &, S &s, const QString &) { return onlyItem(s.gates.personNames()); }});
    paths.push_back({"gates: company list",
                     {"tceg"},
                     {{"ceg", varchar, Limit::Chars, Stored::Trimmed}},
                     {},
                     [](E &, S &s, const QString &t) { s.gates.addCompany(t); },
                     [](E &, S &s, const QString &) { return onlyItem(s.gates.companies()); }});
    paths.push_back({"gates: plate list",
                     {"trendszam"},
                     {{"rendszam", varchar, Limit::Chars, Stored::Trimmed}},
                     {},
                     [](E &, S &s, const QString &t) { s.gates.addPlate(t); },
                     [](E &, S &s, const QString &) { return onlyItem(s.gates.plates()); }});
    paths.push_back({"gates: personnel entrance",
                     {"tszemelyek"},
                     {{"datum", varchar}, {"nev", varchar}, {"erkezes", varchar}, {"tavozas", varchar}},
                     {},
                     [](E &, S &s, const QString &t) {
                         s.gates.recordPersonnel({t, t, t, t});
                     },
                     [](E &, S &s, const QString &) {
                         return gateLog(s, GateLog::Personnel, {"datum", "nev", "erkezes", "tavozas"});
                     }});
    for (const Origin origin : {Origin::Domestic, Origin::Foreign}) {
        // The table to be emptied must be the one this origin writes to. If the two were swapped,
        // rows of earlier texts would pile up and the reading would report more than one.
        paths.push_back(
            {origin == Origin::Domestic ? "gates: dirty zone, domestic" : "gates: dirty zone, foreign",
             {origin == Origin::Domestic ? "szennyesbelfold" : "szennyeskulfold"},
             {{"datum", varchar},
              {"helyseg", varchar},
              {"rendszam", varchar},
              {"erkezes", varchar},
              {"tavozas", varchar}},
             {},
             [origin](E &, S &s, const QString &t) {
                 s.gates.recordVehicle(origin, {t, t, t, t, t});
             },
             [origin](E &, S &s, const QString &) {
                 return gateLog(s, dirtyZoneLog(origin), {"datum", "helyseg", "rendszam", "erkezes", "tavozas"});
             }});
    }
    paths.push_back(
        {"gates: clean zone",
         {"tisztaovezeti"},
         {{"datum", varchar}, {"ceg", varchar}, {"rendszam", varchar}, {"erkezes", varchar}, {"tavozas", varchar}},
         {},
         [](E &, S &s, const QString &t) {
             s.gates.recordCleanZone({t, t, t, t, t});
         },
         [](E &, S &s, const QString &) {
             return gateLog(s, GateLog::CleanZone, {"datum", "ceg", "rendszam", "erkezes", "tavozas"});
         }});
    paths.push_back({"gates: departure time",
                     {"tszemelyek"},
                     {{"tavozas", varchar}},
                     [](E &, S &s) {
                         // The entry already has a departure time, "07:00", which must survive a
                         // refused change.
                         s.gates.recordPersonnel({day, QStringLiteral("Kiss Anna"), "06:10", "07:00"});
                     },
                     [](E &, S &s, const QString &t) {
                         // The id is read from the log rather than assumed: the tables are emptied
                         // with DELETE, which does not restart an auto-increment counter.
                         ResultModel m;
                         s.gates.entryLog(m, GateLog::Personnel);
                         QCOMPARE(s.gates.setDeparture(GateLog::Personnel, m.value(0, "id").toLongLong(), t,
                                                       ChangeAuthor{QStringLiteral("kapus"), QStringLiteral("kapu-1")}),
                                  1);
                     },
                     [](E &, S &s, const QString &) { return gateLog(s, GateLog::Personnel, {"tavozas"}); }});

    // --- gut processing ---
    const QStringList batchColumns = {"tartalom", "tarolo", "lezarva", "fogyaszthato",
                                      "keszito",  "db",     "gyarto",  "gyartazon"};
    // The manufacturer is one of the columns taking the text here, while the other batch paths
    // start from plainBatch() with the own manufacturer.
    paths.push_back({"gut: issuing a batch of a foreign manufacturer",
                     {"belsorsz"},
                     {{"tartalom", varchar},
                      {"tarolo", varchar},
                      {"lezarva", varchar},
                      {"fogyaszthato", varchar},
                      {"keszito", varchar},
                      {"db", varchar},
                      {"gyarto", varchar},
                      {"gyartazon", varchar}},
                     {},
                     [](E &, S &s, const QString &t) {
                         gut::BatchIssue b = plainBatch(s);
                         b.tartalom = b.tarolo = b.lezarva = b.fogyaszthato = b.keszito = b.db = b.gyartazon = t;
                         // Keeps the manufacturer different from the own one, so that the batch
                         // stays on the foreign-manufacturer path.
                         b.gyarto = t == gut::ownManufacturer ? QStringLiteral("x") : t;
                         QCOMPARE(s.gut.issueBatch(b).status, gut::IssueOutcome::Issued);
                     },
                     [batchColumns](E &, S &s, const QString &) { return batchReading(s, batchColumns); }});
    // Unlike the name lists of the gates, this one is expected to keep surrounding blanks, so a
    // blanks-only name comes back as three blanks.
    paths.push_back({"gut: worker list",
                     {"bdolgozo"},
                     {{"nev", varchar}},
                     {},
                     [](E &, S &s, const QString &t) { s.gut.addWorker(t); },
                     [](E &, S &s, const QString &) { return onlyItem(s.gut.workerNames()); }});
    paths.push_back({"gut: slaughter day of a batch",
                     {"belsorsz", "beltetel"},
                     {{"tdatum", varchar}},
                     [](E &, S &s) { s.gut.issueBatch(plainBatch(s)); },
                     [](E &, S &s, const QString &t) { QVERIFY(s.gut.addDay(onlySerial(s), t)); },
                     [](E &, S &s, const QString &) -> Reading {
                         // After prepare the batch exists but has no day, so the reading before
                         // the write is "nothing", and a refused day must leave it so.
                         ResultModel m;
                         s.gut.batchDays(m, onlySerial(s));
                         return onlyRow(m, {"tdatum"});
                     }});
    // The batch row is there before the write, so after a refusal its three columns are compared
    // with their values from before closing, which also catches a change that was only partly
    // made.
    paths.push_back({"gut: closing a batch",
                     {"belsorsz"},
                     {{"lezarva", varchar}, {"fogyaszthato", varchar}, {"db", varchar}},
                     [](E &, S &s) { s.gut.issueBatch(plainBatch(s)); },
                     [](E &, S &s, const QString &t) { s.gut.closeBatch(onlySerial(s), t, t, t); },
                     [](E &, S &s, const QString &) {
                         return batchReading(s, {"lezarva", "fogyaszthato", "db"});
                     }});
    paths.push_back({"gut: delivering a batch",
                     {"belsorsz"},
                     {{"cimzett", varchar}, {"kidatum", varchar}},
                     [](E &, S &s) {
                         // Issuing and closing are done here with plain values, so that only the
                         // delivery itself meets the hostile text.
                         s.gut.issueBatch(plainBatch(s));
                         s.gut.closeBatch(onlySerial(s), day, QStringLiteral("2026-03-11"), QStringLiteral("4"));
                     },
                     [](E &, S &s, const QString &t) { s.gut.deliverBatch(onlySerial(s), t, t); },
                     [](E &, S &s, const QString &) {
                         return batchReading(s, {"cimzett", "kidatum"});
                     }});

    // --- maintenance ---
    paths.push_back({"maintenance: new fault ticket",
                     {"karbantartas"},
                     {{"kod", varchar}, {"megnev", varchar}, {"hiba", varchar}, {"bdatum", varchar}},
                     {},
                     [](E &, S &s, const QString &t) {
                         s.maintenance.addTicket({t, t, t, t});
                     },
                     [](E &, S &s, const QString &) -> Reading {
                         ResultModel m;
                         s.maintenance.openTickets(m);
                         return onlyRow(m, {"kod", "megnev", "hiba", "bdatum"});
                     }});
    // The line end counts towards the limit. The longest text takes 15556 bytes, 15558 with CR LF,
    // so this path is expected to accept each of the texts.
    paths.push_back({"maintenance: work log",
                     {"karbantartas"},
                     {{"muvelet", textBytes, Limit::Bytes, Stored::WorkLogLine}},
                     [](E &, S &s) {
                         s.maintenance.addTicket({"PR-1", "Prés", "Zajos", day});
                     },
                     [](E &env, S &s, const QString &t) {
                         // The table was emptied and prepare added one ticket, so the highest ID
                         // is that ticket, whatever number it got.
                         s.maintenance.appendWorkLog(env.db.scalar("SELECT MAX(ID) FROM karbantartas").toString(), {t});
                     },
                     [](E &env, S &s, const QString &) -> Reading {
                         const QString log =
                             s.maintenance.workLog(env.db.scalar("SELECT MAX(ID) FROM karbantartas").toString());
                         // An empty log counts as nothing stored. Even the empty text leaves a CR
                         // LF behind, so a written line cannot be mistaken for a missing one.
                         return log.isEmpty() ? Reading() : QStringList{log};
                     }});
    paths.push_back({"maintenance: closing a ticket",
                     {"karbantartas"},
                     {{"lezarva", varchar}, {"eltelt", varchar}},
                     [](E &, S &s) {
                         s.maintenance.addTicket({"PR-1", "Prés", "Zajos", day});
                     },
                     [](E &env, S &s, const QString &t) {
                         s.maintenance.closeTicket(env.db.scalar("SELECT MAX(ID) FROM karbantartas").toString(),
                                                   QStringLiteral("2026-03-05"), t, t);
                     },
                     [](E &, S &s, const QString &) -> Reading {
                         ResultModel m;
                         // The ticket is found again by the device code given in prepare, so the
                         // two "PR-1" literals have to stay the same.
                         s.maintenance.deviceHistory(m, QStringLiteral("PR-1"));
                         return onlyRow(m, {"lezarva", "eltelt"});
                     }});

    // --- messaging ---
    paths.push_back({"messenger: registering a name",
                     {"chatuser"},
                     {{"user", varchar, Limit::Chars, Stored::Trimmed}},
                     {},
                     [](E &, S &s, const QString &t) { QVERIFY(s.messenger.registerName(t)); },
                     [](E &, S &s, const QString &) -> Reading {
                         ResultModel m;
                         // A name that none of the texts equals, so the one asking cannot coincide
                         // with the name just registered.
                         s.messenger.recipients(m, QStringLiteral("\x01nobody"));
                         return onlyRow(m, {"user"});
                     }});
    // The message column alone would hold the 10000 characters, but the same text goes into the
    // time column first, so the refusal has to name "time" and no part of the message may be
    // stored.
    paths.push_back(
        {"messenger: sending a message",
         {"chatdb"},
         {{"time", varchar}, {"sender", varchar}, {"receiver", varchar}, {"message", textBytes, Limit::Bytes}},
         {},
         [](E &, S &s, const QString &t) { s.messenger.send(t, t, t, t); },
         [](E &, S &s, const QString &) -> Reading {
             // Asks for the messages after number 0, that is from the beginning, since the ID of
             // the new one is not known.
             const std::vector<ChatRow> rows = s.messenger.messagesAfter(0);
             if (rows.empty())
                 return std::nullopt;
             if (rows.size() != 1)
                 return QStringList{QStringLiteral("<rows>")};
             return QStringList{rows[0].time, rows[0].sender, rows[0].receiver, rows[0].message};
         }});
    paths.push_back({"orders: shop list",
                     {"bolt"},
                     {{"boltnev", varchar, Limit::Chars, Stored::Trimmed}},
                     {},
                     [](E &, S &s, const QString &t) { s.orders.addShop(t); },
                     [](E &, S &s, const QString &) { return onlyItem(s.orders.shopNameList()); }});
    // An order spans two tables. When an item column is too small, the order's own row must not
    // remain either: a leftover row would make newestOrder() return an order where there was none
    // before.
    paths.push_back({"orders: storing an order",
                     {"rendeles", "rendeles_tetel"},
                     orderFields,
                     {},
                     [](E &, S &s, const QString &t) {
                         s.orders.storeOrder({0, day, t, {itemOf(t)}});
                     },
                     [](E &, S &s, const QString &) { return orderReading(s.orders.newestOrder()); }});
    paths.push_back({"orders: changing an order",
                     {"rendeles", "rendeles_tetel"},
                     orderFields,
                     [](E &, S &s) {
                         // The starting state a refused change must leave whole: the shop name and
                         // the item, not only one of them.
                         s.orders.storeOrder({0, day, "Hentes", {{"fél", "3", "", "90", "", "", ""}}});
                     },
                     [](E &, S &s, const QString &t) {
                         // The change is addressed by the ID of the stored order. It can be
                         // dereferenced without a check because prepare has just stored one.
                         s.orders.updateOrder({s.orders.newestOrder()->id, day, t, {itemOf(t)}});
                     },
                     [](E &, S &s, const QString &) { return orderReading(s.orders.newestOrder()); }});

    // --- the editable grids: a new row and a changed row, posted with the navigator ---
    paths.push_back({"grid navigator: new row",
                     {"bolt"},
                     {{"boltnev", varchar}},
                     {},
                     [](E &env, S &, const QString &t) {
                         // Writes to the same column as the shop list path, but here the text is
                         // expected back untrimmed: the grid stores what was typed, while
                         // addShop() trims.
                         EditableGrid grid(env, QStringLiteral("bolt"));
                         grid.navigator.insert();
                         // Relies on insert() making the new row the current one.
                         grid.set(grid.view.currentIndex().row(), QStringLiteral("boltnev"), t);
                         grid.post();
                         // The navigator shows errors in a dialog instead of throwing. Turning the
                         // last recorded one into a DbError lets the test treat the grid like a
                         // store.
                         if (!env.dialogs.errors.isEmpty())
                             throw DbError(env.dialogs.errors.takeLast());
                     },
                     [](E &, S &s, const QString &) { return onlyItem(s.orders.shopNameList()); }});
    paths.push_back({"grid navigator: changed row",
                     {"bdolgozo"},
                     {{"nev", varchar}},
                     [](E &, S &s) { s.gut.addWorker(QStringLiteral("Kiss Anna")); },
                     [](E &env, S &, const QString &t) {
                         EditableGrid grid(env, QStringLiteral("bdolgozo"));
                         // Row 0 is the worker added in prepare, the only row in the table.
                         grid.set(0, QStringLiteral("nev"), t);
                         grid.post();
                         if (!env.dialogs.errors.isEmpty())
                             throw DbError(env.dialogs.errors.takeLast());
                     },
                     [](E &, S &s, const QString &) { return onlyItem(s.gut.workerNames()); }});
    return paths;
}

// The full message a user must see, compared letter for letter. A change to the wording in the
// program has to be repeated here.
QString tooLongText(const QString &column)
{
    return QStringLiteral("A(z) „%1” mezőbe írt szöveg túl hosszú, nem fér el az adatbázisban; a változás nem "
                          "került mentésre. Rövidítse le a szöveget, és próbálja újra.")
        .arg(column);
}

// Restores the server's global SQL mode when it leaves scope.
struct GlobalSqlMode {
    // The old mode is read in the initialiser list, before the body overwrites it. A global mode
    // applies only to sessions opened afterwards, so connections that are already open keep
    // theirs. It affects the whole server, which is why the restoring matters.
    GlobalSqlMode(Database &admin, const QString &mode) :
        admin(admin), previous(admin.scalar(QStringLiteral("SELECT @@GLOBAL.sql_mode")).toString())
    {
        admin.exec(QStringLiteral("SET GLOBAL sql_mode = :pmode"), {{"pmode", mode}});
    }
    ~GlobalSqlMode()
    {
        // An exception leaving a destructor would end the program, and this one may run while
        // another is already on its way. A failed restore is therefore only reported as a warning.
        try {
            admin.exec(QStringLiteral("SET GLOBAL sql_mode = :pmode"), {{"pmode", previous}});
        } catch (const Error &e) {
            qWarning("the server's SQL mode could not be restored: %s", e.what());
        }
    }
    // Only a reference, so the connection must stay open until this object is gone.
    Database &admin;
    QString previous;
};

} // namespace

// QtTest runs the slots in the order of their declaration, each fed by the function of the same
// name ending in _data. They share one database: the path test empties just the tables of its
// path, while the search and lenient-server tests start from a full reset, so no test counts on
// rows of an earlier one.
class HostileTextTest : public QObject {
    Q_OBJECT

    Env *env = nullptr;
    // Created in initTestCase and not in a constructor, so that a connection failure happens while
    // QtTest is running.
    Stores *stores = nullptr;
    std::vector<WritePath> paths;

private slots:
    void initTestCase()
    {
        // The order matters: the stores need the open connection, and the paths must be filled
        // before the first _data function makes rows from them.
        env = new Env(QStringLiteral("t_hostile_text"));
        stores = new Stores(env->db);
        paths = writePaths();
    }
    void cleanupTestCase()
    {
        // The stores go first, because they were built on the connection that Env closes.
        delete stores;
        delete env;
    }

    // Every text on every path: read back as stored, or refused with the column named and nothing
    // stored.
    void everyPathStoresTheTextVerbatimOrRefusesIt_data()
    {
        // The path travels as an index into paths, because a WritePath is not a type the test
        // table can hold without registering it.
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("text");
        // Combines each path with each text. The label names both, for example "gut: worker list |
        // emoji", so a single combination can be run by its name.
        for (int p = 0; p < int(paths.size()); ++p)
            for (const HostileText &t : hostileTexts())
                QTest::newRow(qPrintable(paths[p].name + QStringLiteral(" | ") + QString::fromLatin1(t.name)))
                    << p << t.text;
    }
    void everyPathStoresTheTextVerbatimOrRefusesIt()
    {
        QFETCH(int, path);
        QFETCH(QString, text);
        const WritePath &w = paths[size_t(path)];
        for (const QString &table : w.tables)
            env->db.exec(QStringLiteral("DELETE FROM `%1`").arg(table));
        env->dialogs.clear();
        if (w.prepare)
            w.prepare(*env, *stores);
        // Taken after prepare and before the write, as the state a refusal has to leave untouched.
        // It is "nothing" for paths that add a row and the prepared values for those that change
        // one.
        const Reading before = w.read(*env, *stores, text);

        // Works out the expected outcome without asking the server. Just the first column that
        // does not fit is noted, since an error message names one column; the remaining values are
        // still collected.
        QString refusedColumn;
        QStringList expected;
        for (const Field &f : w.fields) {
            const QString value = storedValue(f, text);
            if (refusedColumn.isEmpty() && !fits(f, value))
                refusedColumn = QString::fromLatin1(f.column);
            expected << value;
        }

        QString error;
        try {
            // Only vz errors count as a refusal. Anything else that is thrown escapes the catch
            // and fails the test.
            w.write(*env, *stores, text);
        } catch (const Error &e) {
            error = e.text();
        }
        // A failed check inside the write returns from its lambda only, so without this the test
        // would go on and add misleading failures.
        if (QTest::currentTestFailed())
            return;
        const Reading after = w.read(*env, *stores, text);
        if (refusedColumn.isEmpty()) {
            // The error is compared first, so an unexpected refusal is reported with its message
            // and not merely as a missing row.
            QCOMPARE(error, QString());
            QVERIFY2(after.has_value(), "nothing was stored");
            QCOMPARE(*after, expected);
        } else {
            QCOMPARE(error, tooLongText(refusedColumn));
            // Compares the whole reading, including whether there is one at all, so a row cut
            // short, partly changed or newly created is caught.
            QCOMPARE(after, before);
        }
    }

    // The searches that take typed text as a LIKE pattern: "%" and "_" stay wildcards (the
    // screens offer them), but the row holding exactly the typed text is always among the results.
    void aSearchFindsTheTypedTextItself_data()
    {
        QTest::addColumn<QString>("text");
        // Only texts that fit a VARCHAR(255) can be stored and then searched for. The 255 emoji
        // stay in; the 256 letters and the 10000 mixed characters are left out.
        for (const HostileText &t : hostileTexts())
            if (t.text.toUcs4().size() <= varchar)
                QTest::newRow(t.name) << t.text;
    }
    void aSearchFindsTheTypedTextItself()
    {
        QFETCH(QString, text);
        env->reset();
        intake::DeliveryRecord r;
        r.datum = day;
        // The same text becomes the breeder's name and the delivery's key, and further down the
        // supplier's code and the key of the slaughter record, so that each search below can be
        // given that one text.
        r.tenyeszet = text;
        r.sorsz_intra = text;
        stores->intake.insertDelivery(r);
        stores->intake.addSupplier(SupplierTable::Contract, {text, QStringLiteral("Kovács"), "", ""});
        // The 7 is the value looked for at the end, which shows that the row found is this one.
        stores->slaughter.recordSlaughter({day, "1", text, "", "", 7, day, "", "", ""}, 100, true);

        // The delivery questions ("Tenyésztő" by the breeder's name, "Sorszám/Intra" by the key).
        DeliveryReportsStore reports(env->db);
        for (const DeliveryQuestion q : {DeliveryQuestion::Breeder, DeliveryQuestion::SerialOrIntra}) {
            ResultModel m;
            // A backslash is LIKE's escape character, so a text such as "C:\temp\új\" finds itself
            // only if the store doubles its backslashes in the pattern.
            reports.questionDeliveries(m, q, text, QStringLiteral("20"), true);
            QStringList found;
            for (int row = 0; row < m.rowCount(); ++row)
                found << m.value(row, q == DeliveryQuestion::Breeder ? "tenyeszet" : "sorsz_intra").toString();
            // Asks only that the row is among the results, because "%" and "_" in the text may
            // rightly match other rows as well.
            QVERIFY2(found.contains(text), qPrintable(QStringLiteral("question %1").arg(int(q))));
        }
        // The supplier search of the registration screen.
        const std::optional<SupplierRow> supplier = stores->intake.findSupplier(SupplierTable::Contract, text);
        // Checked before the value is used, since a supplier that was not found leaves the
        // optional empty.
        QVERIFY(supplier.has_value());
        QCOMPARE(supplier->kod, text);
        // The slaughter records of the delivery sheet.
        ResultModel records;
        stores->intake.slaughterRecords(records, text);
        // One slaughter record was written, so exactly one must come back; more would mean
        // duplicated rows, none a key that was not matched.
        QCOMPARE(records.rowCount(), 1);
        QCOMPARE(records.text(0, QStringLiteral("db")), QStringLiteral("7"));
    }

    // The server's refusals in the forms its versions write them, read for the user.
    void refusalsAreToldInHungarian_data()
    {
        // These cases need no database: the server's message and its code are given as text, so
        // the forms of several server versions can be tried on any server.
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const QString charsText = QStringLiteral("A(z) „%1” mező nem tudja tárolni a beírt szöveg egyes karaktereit; a "
                                                 "változás nem került mentésre. Írja be a szöveget ezek nélkül, és "
                                                 "próbálja újra.");
        const auto row = [](const char *name, const QString &serverText, const QString &code, const QString &expected) {
            QTest::newRow(name) << serverText << code << expected;
        };
        row("too long, quoted column", "Data too long for column 'nev' at row 1", "1406", tooLongText("nev"));
        // The server may qualify the column with schema and table. Only the last part, "boltnev",
        // belongs in the message.
        row("too long, column with schema and table", "Data too long for column `vz`.`bolt`.`boltnev` at row 3", "1406",
            tooLongText("boltnev"));
        // Without a column name the sentence has to be worded differently, not left with an empty
        // pair of quotes.
        row("too long, no column named", "Data too long", "1406",
            "Az egyik mezőbe írt szöveg túl hosszú, nem fér el az adatbázisban; a változás nem került mentésre. "
            "Rövidítse le a szöveget, és próbálja újra.");
        row("characters, backquoted column",
            "Incorrect string value: '\\xF0\\x9F\\x90\\xB7' for column `t`.`x`.`a` at row 1", "1366",
            charsText.arg("a"));
        // The code has blanks around it here and must still be recognised as 1366.
        row("characters, quoted column", "Incorrect string value: '\\xF0\\x9F\\x90\\xB7' for column 'megnev' at row 1",
            " 1366 ", charsText.arg("megnev"));
        row("any other error keeps the server's text", "Duplicate entry 'x' for key 'PRIMARY'", "1062",
            "Duplicate entry 'x' for key 'PRIMARY'");
        // The code decides, not the wording: the same sentence that is translated with 1406 is
        // passed on unchanged with 1265.
        row("a text like a refusal with another code", "Data too long for column 'nev' at row 1", "1265",
            "Data too long for column 'nev' at row 1");
    }
    void refusalsAreToldInHungarian()
    {
        QFETCH(QString, serverText);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(userTextOfServerError(serverText, code), expected);
    }

    // A column whose character set cannot hold a 4-byte character refuses it with a Hungarian
    // message; the row is not stored.
    void aColumnThatCannotHoldTheCharactersRefusesThem()
    {
        // A temporary table is visible only to the connection that made it, so each step here goes
        // through env->db. utf8mb3 holds characters of up to three bytes, and the pig emoji needs
        // four. The text has 7 characters and fits VARCHAR(20), so its length cannot be the reason
        // for the refusal.
        env->db.exec(QStringLiteral("CREATE TEMPORARY TABLE regi (megnev VARCHAR(20) CHARACTER SET utf8mb3)"));
        try {
            env->db.exec(QStringLiteral("INSERT INTO regi (megnev) VALUES (:pm)"),
                         {{"pm", QString::fromUtf8("malac 🐷")}});
            QFAIL("stored");
        } catch (const DbError &e) {
            QCOMPARE(e.text(),
                     QStringLiteral("A(z) „megnev” mező nem tudja tárolni a beírt szöveg egyes "
                                    "karaktereit; a változás nem került mentésre. Írja be a szöveget ezek "
                                    "nélkül, és próbálja újra."));
        }
        // The message alone would not show that nothing was kept: a server in a lenient mode could
        // store the text without the character.
        QCOMPARE(env->db.scalar(QStringLiteral("SELECT COUNT(*) FROM regi")).toInt(), 0);
        env->db.exec(QStringLiteral("DROP TEMPORARY TABLE regi"));
    }

    // A server whose own SQL mode would cut an over-long text short without a word, or would not
    // take a backslash as LIKE's escape: the program's sessions are strict and keep the escape.
    void aLenientServerStillRefusesAndSearchesLiterally()
    {
        env->reset();
        // Must come before the new connection is opened, because a session takes over the global
        // mode when it connects. The assignment replaces the whole list, so it removes strict mode
        // as well as switching off the backslash escape.
        GlobalSqlMode lenient(env->admin, QStringLiteral("NO_BACKSLASH_ESCAPES"));
        Database db(QStringLiteral("hostile-lenient"));
        db.open(Env::settings(env->dbName));
        // Reads what the new session really runs with; both conditions hold only if opening the
        // connection sets the mode itself.
        const QString mode = db.scalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString();
        QVERIFY2(mode.contains(QStringLiteral("STRICT_TRANS_TABLES")), qPrintable(mode));
        QVERIFY2(!mode.contains(QStringLiteral("NO_BACKSLASH_ESCAPES")), qPrintable(mode));

        // The stores of the fixture use a session opened before the change, so stores on the new
        // connection are needed here.
        GatesStore gates(db);
        try {
            // 300 characters are 60 repetitions of "Kft. ". The last one is a blank that trimming
            // removes, which leaves 299, still more than the 255 the column holds.
            gates.addCompany(repeated(QStringLiteral("Kft. "), 300));
            QFAIL("stored");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), tooLongText("ceg"));
        }
        QCOMPARE(gates.companies(), QStringList());

        IntakeStore intake(db);
        // The backslash has to match itself, which needs a working escape, while the underscore
        // may stay a wildcard, since it also matches an underscore.
        const QString code = QStringLiteral("A\\B_1");
        intake.addSupplier(SupplierTable::Own, {code, QStringLiteral("Kovács"), "", ""});
        const std::optional<SupplierRow> found = intake.findSupplier(SupplierTable::Own, code);
        QVERIFY(found.has_value());
        QCOMPARE(found->kod, code);
    }
};

// Starts the test with a QApplication, which the table view and its editors need. The moc output
// is included after the class because the class is declared in a source file and not in a header.
QTEST_MAIN(HostileTextTest)
#include "test_hostile_text.moc"
