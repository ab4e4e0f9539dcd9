/*
 * Rewrites two kinds of refused value, recognised by the server's error code, as Hungarian advice
 * that names the field; other errors keep the server's text. The field name is cut out of the
 * server's message.
 */
#include "data/server_errors.h"

#include <QRegularExpression>

namespace vz {

namespace {
constexpr auto kDataTooLong = "1406";
constexpr auto kIncorrectString = "1366";
} // namespace

QString columnOfServerError(const QString &serverText)
{
    // The last identifier before " at row": 'nev', `nev` or `schema`.`table`.`nev`.
    static const QRegularExpression column(QStringLiteral("for column (.+) at row \\d+"));
    const QRegularExpressionMatch m = column.match(serverText);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1).trimmed();
    static const QRegularExpression lastPart(QStringLiteral("[`']([^`']*)[`']$"));
    // The pattern is anchored to the end, so 'a'.'b'.'nev' gives nev; a name without quotes is
    // returned whole.
    const QRegularExpressionMatch quoted = lastPart.match(name);
    return quoted.hasMatch() ? quoted.captured(1) : name;
}

bool isRefusedValueCode(const QString &nativeCode)
{
    const QString code = nativeCode.trimmed();
    return code == QLatin1String(kDataTooLong) || code == QLatin1String(kIncorrectString);
}

QString userTextOfServerError(const QString &serverText, const QString &nativeCode)
{
    if (!isRefusedValueCode(nativeCode))
        return serverText;
    const QString code = nativeCode.trimmed();
    const QString column = columnOfServerError(serverText);
    if (code == QLatin1String(kDataTooLong)) {
        // The phrase opens the sentence below, so it carries the ending that sentence needs; the
        // other message uses the bare form.
        const QString field =
            column.isEmpty() ? QStringLiteral("Az egyik mezőbe") : QStringLiteral("A(z) „%1” mezőbe").arg(column);
        return QStringLiteral("%1 írt szöveg túl hosszú, nem fér el az adatbázisban; a változás nem került mentésre. "
                              "Rövidítse le a szöveget, és próbálja újra.")
            .arg(field);
    }
    // Only kIncorrectString can reach this point.
    const QString field =
        column.isEmpty() ? QStringLiteral("Az egyik mező") : QStringLiteral("A(z) „%1” mező").arg(column);
    return QStringLiteral("%1 nem tudja tárolni a beírt szöveg egyes karaktereit; a változás nem került mentésre. "
                          "Írja be a szöveget ezek nélkül, és próbálja újra.")
        .arg(field);
}

// Meant to be applied once: the code is kept, so a second pass would find no column in the
// Hungarian text and fall back to the wording without a field name.
DbError readableDbError(const DbError &error)
{
    return DbError(userTextOfServerError(error.text(), error.nativeCode()), error.nativeCode());
}

} // namespace vz
