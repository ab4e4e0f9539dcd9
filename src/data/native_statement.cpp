#include "data/native_statement.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/platform.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QTime>

#include <cstring>
#include <mysql.h>
#include <optional>
#include <string>
#include <type_traits>

namespace vz {

// The entry points used here, taken from the client library the driver itself is linked with, so
// the connection handle and these functions always belong to the same library.
struct NativeClient {
    decltype(&mysql_stmt_init) stmtInit = nullptr;
    decltype(&mysql_stmt_prepare) stmtPrepare = nullptr;
    decltype(&mysql_stmt_param_count) stmtParamCount = nullptr;
    decltype(&mysql_stmt_bind_param) stmtBindParam = nullptr;
    decltype(&mysql_stmt_execute) stmtExecute = nullptr;
    decltype(&mysql_stmt_result_metadata) stmtResultMetadata = nullptr;
    decltype(&mysql_stmt_field_count) stmtFieldCount = nullptr;
    decltype(&mysql_stmt_bind_result) stmtBindResult = nullptr;
    decltype(&mysql_stmt_fetch) stmtFetch = nullptr;
    decltype(&mysql_stmt_fetch_column) stmtFetchColumn = nullptr;
    decltype(&mysql_stmt_free_result) stmtFreeResult = nullptr;
    decltype(&mysql_stmt_close) stmtClose = nullptr;
    decltype(&mysql_stmt_errno) stmtErrno = nullptr;
    decltype(&mysql_stmt_error) stmtError = nullptr;
    decltype(&mysql_stmt_affected_rows) stmtAffectedRows = nullptr;
    decltype(&mysql_num_fields) numFields = nullptr;
    decltype(&mysql_fetch_fields) fetchFields = nullptr;
    decltype(&mysql_free_result) freeResult = nullptr;
    decltype(&mysql_errno) connErrno = nullptr;
    decltype(&mysql_error) connError = nullptr;
    decltype(&mysql_get_socket) getSocket = nullptr;
    decltype(&mysql_ping) ping = nullptr;
    decltype(&mariadb_get_infov) getInfo = nullptr;
};

namespace {

const NativeClient *loadClient()
{
    // Only the MariaDB client library is used directly: its structures are the ones this file is
    // compiled against.
    void *lib = platform::loadedClientLibrary();
    if (!lib)
        return nullptr;
    static NativeClient c;
    bool ok = true;
    auto get = [&](auto &fn, const char *name) {
        void *p = platform::symbolOf(lib, name);
        ok = ok && p;
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
    };
    get(c.stmtInit, "mysql_stmt_init");
    get(c.stmtPrepare, "mysql_stmt_prepare");
    get(c.stmtParamCount, "mysql_stmt_param_count");
    get(c.stmtBindParam, "mysql_stmt_bind_param");
    get(c.stmtExecute, "mysql_stmt_execute");
    get(c.stmtResultMetadata, "mysql_stmt_result_metadata");
    get(c.stmtFieldCount, "mysql_stmt_field_count");
    get(c.stmtBindResult, "mysql_stmt_bind_result");
    get(c.stmtFetch, "mysql_stmt_fetch");
    get(c.stmtFetchColumn, "mysql_stmt_fetch_column");
    get(c.stmtFreeResult, "mysql_stmt_free_result");
    get(c.stmtClose, "mysql_stmt_close");
    get(c.stmtErrno, "mysql_stmt_errno");
    get(c.stmtError, "mysql_stmt_error");
    get(c.stmtAffectedRows, "mysql_stmt_affected_rows");
    get(c.numFields, "mysql_num_fields");
    get(c.fetchFields, "mysql_fetch_fields");
    get(c.freeResult, "mysql_free_result");
    get(c.connErrno, "mysql_errno");
    get(c.connError, "mysql_error");
    get(c.getSocket, "mysql_get_socket");
    get(c.ping, "mysql_ping");
    get(c.getInfo, "mariadb_get_infov");
    return ok ? &c : nullptr;
}

// How a column is read and which type its values get: the same types Qt's driver gives them.
enum class Kind {
    Integer,
    Bits,
    Real,
    Date,
    DateTime,
    Text,
    Bytes
};

struct Column {
    Kind kind = Kind::Text;
    QMetaType type;
    size_t offset = 0;
    unsigned long capacity = 0;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
    bool isUnsigned = false;
    unsigned int bitLength = 0;
};

void describe(Column &c, const MYSQL_FIELD &f)
{
    const bool isUnsigned = f.flags & UNSIGNED_FLAG;
    c.isUnsigned = isUnsigned;
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        c.kind = Kind::Integer;
        c.type = QMetaType(isUnsigned ? QMetaType::UInt : QMetaType::Int);
        break;
    case MYSQL_TYPE_SHORT:
        c.kind = Kind::Integer;
        c.type = QMetaType(isUnsigned ? QMetaType::UShort : QMetaType::Short);
        break;
    case MYSQL_TYPE_YEAR:
        c.kind = Kind::Integer;
        c.type = QMetaType(QMetaType::Int);
        break;
    case MYSQL_TYPE_LONGLONG:
        c.kind = Kind::Integer;
        c.type = QMetaType(isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong);
        break;
    case MYSQL_TYPE_BIT:
        c.kind = Kind::Bits;
        c.type = QMetaType(QMetaType::ULongLong);
        c.bitLength = static_cast<unsigned int>(f.length);
        break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        c.kind = Kind::Real;
        c.type = QMetaType(QMetaType::Double);
        break;
    case MYSQL_TYPE_DATE:
        c.kind = Kind::Date;
        c.type = QMetaType(QMetaType::QDate);
        break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        c.kind = Kind::DateTime;
        c.type = QMetaType(QMetaType::QDateTime);
        break;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        c.kind = (f.flags & BINARY_FLAG) ? Kind::Bytes : Kind::Text;
        c.type = QMetaType(c.kind == Kind::Bytes ? QMetaType::QByteArray : QMetaType::QString);
        break;
    default: // TIME (may exceed 24 hours), ENUM, SET, NULL and the rest: text
        c.kind = Kind::Text;
        c.type = QMetaType(QMetaType::QString);
        break;
    }
}

// A variant holding `value`, moved in: QVariant(const T &) copies it (a reference count taken
// and dropped again, two atomic operations per value read).
template <typename T> QVariant holding(T &&value)
{
    QVariant v{QMetaType::fromType<T>()};
    static_cast<T *>(v.data())->swap(value);
    return v;
}

// The value of a cell that is not NULL, from the bytes read into its buffer (or fetched on their
// own when longer): the same types and values Qt's driver gives.
QVariant valueOf(const Column &c, const char *data, qsizetype length)
{
    switch (c.kind) {
    case Kind::Integer: {
        qint64 v;
        std::memcpy(&v, data, sizeof v);
        switch (c.type.id()) {
        case QMetaType::Int:
            return QVariant(static_cast<int>(v));
        case QMetaType::UInt:
            return QVariant(static_cast<uint>(v));
        case QMetaType::Short:
            return QVariant::fromValue(static_cast<short>(v));
        case QMetaType::UShort:
            return QVariant::fromValue(static_cast<ushort>(v));
        case QMetaType::ULongLong:
            return QVariant(static_cast<qulonglong>(v));
        default:
            return QVariant(static_cast<qlonglong>(v));
        }
    }
    case Kind::Bits: {
        quint64 v = 0;
        const auto bytes = static_cast<qsizetype>((c.bitLength + 7) / 8);
        for (qsizetype k = 0; k < bytes && k < 8; ++k)
            v = (v << 8) | static_cast<unsigned char>(data[k]);
        return QVariant(static_cast<qulonglong>(v));
    }
    case Kind::Real: {
        bool ok = false;
        const double v = QByteArray::fromRawData(data, length).toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case Kind::Date: {
        MYSQL_TIME t;
        std::memcpy(&t, data, sizeof t);
        return QVariant(QDate(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day)));
    }
    case Kind::DateTime: {
        MYSQL_TIME t;
        std::memcpy(&t, data, sizeof t);
        return QVariant(QDateTime(QDate(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day)),
                                  QTime(static_cast<int>(t.hour), static_cast<int>(t.minute),
                                        static_cast<int>(t.second), static_cast<int>(t.second_part / 1000))));
    }
    case Kind::Bytes:
        return holding(QByteArray(data, length));
    case Kind::Text:
        break;
    }
    return holding(QString::fromUtf8(data, length));
}

// The bytes that identify a cell's value within its column (CellEncoder): equal bytes, equal
// value. Texts and numbers written as text are their own bytes; integers and times are packed, so
// that nothing else in their buffers (padding) takes part.
struct CellKey {
    const char *data = nullptr;
    size_t length = 0;
    quint32 packed[8] = {};
};

void keyOf(const Column &c, const char *data, qsizetype length, CellKey &key)
{
    switch (c.kind) {
    case Kind::Integer:
        std::memcpy(key.packed, data, 8);
        key.data = reinterpret_cast<const char *>(key.packed);
        key.length = 8;
        return;
    case Kind::Bits:
        key.data = data;
        key.length = std::min<size_t>((c.bitLength + 7) / 8, 8);
        return;
    case Kind::Date:
    case Kind::DateTime: {
        MYSQL_TIME t;
        std::memcpy(&t, data, sizeof t);
        const quint32 parts[8] = {t.year,
                                  t.month,
                                  t.day,
                                  t.hour,
                                  t.minute,
                                  t.second,
                                  static_cast<quint32>(t.second_part),
                                  static_cast<quint32>(t.neg)};
        std::memcpy(key.packed, parts, sizeof parts);
        key.data = reinterpret_cast<const char *>(key.packed);
        key.length = c.kind == Kind::Date ? 3 * sizeof(quint32) : sizeof key.packed;
        return;
    }
    default:
        key.data = data;
        key.length = static_cast<size_t>(length);
        return;
    }
}

} // namespace

const NativeClient *NativeStatement::clientFor(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver() || !connectionOf(db))
        return nullptr;
    static const NativeClient *client = loadClient();
    return client;
}

void *NativeStatement::connectionOf(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // The driver declares the handle as MYSQL*, which Qt names after the structure behind it.
    if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL *const *>(h.constData());
}

bool connectionClosed(const NativeClient &client, void *connection)
{
    MYSQL *mysql = static_cast<MYSQL *>(connection);
    const my_socket fd = client.getSocket(mysql);
    if (fd == MARIADB_INVALID_SOCKET) // the library already closed it after an error
        return true;
    return platform::socketReadableOrClosed(static_cast<qintptr>(fd));
}

bool pingConnection(const NativeClient &client, void *connection)
{
    return client.ping(static_cast<MYSQL *>(connection)) == 0;
}

ServerAddress connectedServer(const NativeClient &client, void *connection)
{
    MYSQL *mysql = static_cast<MYSQL *>(connection);
    const char *host = nullptr;
    unsigned int port = 0;
    ServerAddress at;
    if (client.getInfo(mysql, MARIADB_CONNECTION_HOST, &host) == 0 && host)
        at.host = QString::fromUtf8(host);
    if (client.getInfo(mysql, MARIADB_CONNECTION_PORT, &port) == 0)
        at.port = static_cast<int>(port);
    return at;
}

NativeStatement::NativeStatement(const NativeClient &client, void *connection, const QString &sql) : m_client(client)
{
    MYSQL *mysql = static_cast<MYSQL *>(connection);
    MYSQL_STMT *stmt = m_client.stmtInit(mysql);
    if (!stmt)
        throw DbError(QString::fromUtf8(m_client.connError(mysql)), QString::number(m_client.connErrno(mysql)));
    m_stmt = stmt;
    try {
        const QByteArray text = sql.toUtf8();
        if (m_client.stmtPrepare(stmt, text.constData(), static_cast<unsigned long>(text.size())))
            fail();
    } catch (...) {
        m_client.stmtClose(stmt);
        m_stmt = nullptr;
        throw;
    }
}

NativeStatement::~NativeStatement()
{
    if (m_stmt)
        m_client.stmtClose(static_cast<MYSQL_STMT *>(m_stmt));
}

void NativeStatement::fail()
{
    MYSQL_STMT *stmt = static_cast<MYSQL_STMT *>(m_stmt);
    unsigned int code = m_client.stmtErrno(stmt);
    QString text = QString::fromUtf8(m_client.stmtError(stmt)).trimmed();
    // An error the server sent in place of the result (a transaction it gave up while this one
    // waited, say) is kept by the connection, not by the statement.
    if (code == 0 && stmt->mysql) {
        code = m_client.connErrno(stmt->mysql);
        text = QString::fromUtf8(m_client.connError(stmt->mysql)).trimmed();
    }
    if (text.isEmpty())
        text = QStringLiteral("Ismeretlen adatbázis-hiba.");
    throw DbError(text, QString::number(code));
}

void NativeStatement::execute(const std::vector<QByteArray> &values, RowSink *sink)
{
    MYSQL_STMT *stmt = static_cast<MYSQL_STMT *>(m_stmt);
    m_columns.clear();
    m_autoIncrement.clear();
    m_cells.clear();
    m_affected = 0;
    const unsigned long count = m_client.stmtParamCount(stmt);
    if (count != values.size())
        throw DbError(QStringLiteral("A paraméterek száma nem egyezik az utasításéval."));
    std::vector<MYSQL_BIND> binds(count);
    for (unsigned long i = 0; i < count; ++i) {
        MYSQL_BIND &b = binds[i];
        std::memset(&b, 0, sizeof b);
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = const_cast<char *>(values[i].constData());
        b.buffer_length = static_cast<unsigned long>(values[i].size());
    }
    if (count > 0 && m_client.stmtBindParam(stmt, binds.data()))
        fail();
    if (m_client.stmtExecute(stmt))
        fail();
    if (m_client.stmtFieldCount(stmt) == 0) {
        m_affected = static_cast<qint64>(m_client.stmtAffectedRows(stmt));
        return;
    }
    try {
        readRows(sink);
    } catch (...) {
        m_client.stmtFreeResult(stmt);
        m_columns.clear();
        m_autoIncrement.clear();
        m_cells.clear();
        throw;
    }
    m_client.stmtFreeResult(stmt);
}

void NativeStatement::readRows(RowSink *sink)
{
    // Rows are converted as they arrive (no copy of the whole result is stored first); nothing
    // else runs on the connection until the last row is read or the result is freed. With a sink
    // the rows go out in batches as they are read, and the sink may stop the reading.
    MYSQL_STMT *stmt = static_cast<MYSQL_STMT *>(m_stmt);
    MYSQL_RES *meta = m_client.stmtResultMetadata(stmt);
    if (!meta)
        fail();
    struct MetaGuard {
        const NativeClient &client;
        MYSQL_RES *meta;
        ~MetaGuard() { client.freeResult(meta); }
    } metaGuard{m_client, meta};

    const unsigned int n = m_client.numFields(meta);
    const MYSQL_FIELD *fields = m_client.fetchFields(meta);
    std::vector<Column> cols(n);
    size_t size = 0;
    for (unsigned int i = 0; i < n; ++i) {
        Column &c = cols[i];
        describe(c, fields[i]);
        m_columns << QString::fromUtf8(fields[i].name, static_cast<qsizetype>(fields[i].name_length));
        m_autoIncrement.push_back((fields[i].flags & AUTO_INCREMENT_FLAG) != 0);
        switch (c.kind) {
        case Kind::Integer:
        case Kind::Bits:
            c.capacity = 8;
            break;
        case Kind::Date:
        case Kind::DateTime:
            c.capacity = sizeof(MYSQL_TIME);
            break;
        default: // a longer value (long texts) is fetched on its own
            c.capacity = static_cast<unsigned long>(std::min<unsigned long long>(fields[i].length, 4096)) + 1;
            break;
        }
        c.offset = size;
        size += (c.capacity + 7) / 8 * 8;
    }
    std::vector<quint64> buffer(size / 8 + 1); // 8-byte aligned for integers and time structures
    char *base = reinterpret_cast<char *>(buffer.data());
    std::vector<MYSQL_BIND> binds(n);
    for (unsigned int i = 0; i < n; ++i) {
        Column &c = cols[i];
        MYSQL_BIND &b = binds[i];
        std::memset(&b, 0, sizeof b);
        switch (c.kind) {
        case Kind::Integer:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            break;
        case Kind::Bits:
            b.buffer_type = MYSQL_TYPE_BIT;
            break;
        case Kind::Date:
        case Kind::DateTime:
            b.buffer_type = fields[i].type;
            break;
        default:
            b.buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        b.buffer = base + c.offset;
        b.buffer_length = c.capacity;
        b.is_unsigned = c.isUnsigned;
        b.length = &c.length;
        b.is_null = &c.isNull;
        b.error = &c.error;
    }
    if (n > 0 && m_client.stmtBindResult(stmt, binds.data()))
        fail();
    if (sink)
        sink->columns(m_columns, m_autoIncrement);

    size_t pending = 0; // rows read since the last batch went to the sink
    QByteArray wide; // a value longer than its buffer, fetched on its own
    // With a sink the values are numbered by the bytes read: only a value met for the first time
    // in its column is converted.
    std::optional<CellEncoder> encoder;
    ResultModel::EncodedRows encoded;
    if (sink) {
        encoder.emplace(static_cast<int>(n));
        encoded.newValues.resize(n);
    }
    CellKey key;
    for (;;) {
        const int rc = m_client.stmtFetch(stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            fail();
        for (unsigned int i = 0; i < n; ++i) {
            Column &c = cols[i];
            if (c.isNull) {
                if (sink) {
                    bool isNew = false;
                    encoded.indexes.push_back(encoder->nullCode(i, isNew));
                    if (isNew)
                        encoded.newValues[i].emplace_back(c.type);
                    continue;
                }
                m_cells.emplace_back(c.type);
                continue;
            }
            const char *data = base + c.offset;
            qsizetype length = static_cast<qsizetype>(std::min(c.length, c.capacity));
            if (rc == MYSQL_DATA_TRUNCATED && c.error &&
                (c.kind == Kind::Text || c.kind == Kind::Bytes || c.kind == Kind::Real)) {
                wide.resize(static_cast<qsizetype>(c.length));
                MYSQL_BIND one;
                std::memset(&one, 0, sizeof one);
                one.buffer_type = MYSQL_TYPE_STRING;
                one.buffer = wide.data();
                one.buffer_length = c.length;
                if (m_client.stmtFetchColumn(stmt, &one, i, 0))
                    fail();
                data = wide.constData();
                length = wide.size();
            }
            if (sink) {
                keyOf(c, data, length, key);
                bool isNew = false;
                encoded.indexes.push_back(encoder->code(i, key.data, key.length, isNew));
                if (isNew)
                    encoded.newValues[i].push_back(valueOf(c, data, length));
                continue;
            }
            m_cells.push_back(valueOf(c, data, length));
        }
        ++pending;
        if (sink && sink->batchDue(pending)) {
            encoded.rows = pending;
            const size_t cells = encoded.indexes.size();
            const bool more = sink->rows(encoded);
            encoded = {};
            encoded.newValues.resize(n);
            encoded.indexes.reserve(cells); // the next batch is as large
            pending = 0;
            if (!more)
                return; // the caller frees the result, which discards the rows not read
        }
    }
    if (sink && pending > 0) {
        encoded.rows = pending;
        sink->rows(encoded);
    }
}

} // namespace vz
