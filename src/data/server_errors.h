#pragma once
// The user's reading of the server's refusals of a value: a text too long for its column, or
// characters the column's character set cannot hold. The server's own text is English and names
// the column in a form of its version; these say in Hungarian which field was refused and that
// nothing was stored. Every other error keeps the server's text.
#include "data/errors.h"

#include <QString>

namespace vz {

// The column a server error names ("Data too long for column 'nev' at row 1",
// "... for column `db`.`t`.`nev` at row 1"); empty when it names none.
QString columnOfServerError(const QString &serverText);

// Whether the error code is the server's refusal of a value (1406 too long, 1366 characters the
// column cannot hold).
bool isRefusedValueCode(const QString &nativeCode);

// The Hungarian text for a value the server refused (codes 1406 and 1366), naming the column;
// the server's text for every other error.
QString userTextOfServerError(const QString &serverText, const QString &nativeCode);

// The error to show: a refused value becomes a DbError with the Hungarian text (same code); any
// other error is returned unchanged.
DbError readableDbError(const DbError &error);

} // namespace vz
