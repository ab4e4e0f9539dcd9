#pragma once
// The program's one error type family. Data, conversion and file helpers throw these; the event
// boundary (ui/guard.h) catches them and shows the text in one message box.
#include <QByteArray>
#include <QString>
#include <exception>

namespace vz {

class Error : public std::exception {
public:
    explicit Error(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// A statement refused by the server or a connection that cannot be made; the text is the server's.
class DbError : public Error {
public:
    DbError(QString text, QString nativeCode = {}) : Error(std::move(text)), m_code(std::move(nativeCode)) {}
    const QString &nativeCode() const noexcept { return m_code; }

private:
    QString m_code;
};

// The server could not be reached even after one reconnect attempt; the statement did not run.
class ConnectionLostError : public DbError {
public:
    using DbError::DbError;
};

// The connection broke after a statement that may change data had been sent: the server may or
// may not have carried it out, so it is not sent again. The connection is renewed for the next
// statement; the user has to look at the data.
class OutcomeUnknownError : public DbError {
public:
    using DbError::DbError;
};

// Typed text that is not the number it should be.
class ConversionError : public Error {
public:
    using Error::Error;
};

// A file that cannot be opened, read or written; the text names the file.
class FileError : public Error {
public:
    using Error::Error;
};

// A network transfer that failed (HTTP, SMTP).
class NetError : public Error {
public:
    using Error::Error;
};

} // namespace vz
