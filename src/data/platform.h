#pragma once
// The data layer's calls that differ by operating system, all in one place. On Linux the MariaDB
// client library the SQL driver has loaded is used directly (data/native_statement.h). Elsewhere
// (Windows) loadedClientLibrary() gives nullptr: the native statements are unavailable, and every
// statement runs through QSqlQuery, whose results are the same.
#include <QtGlobal>

namespace vz::platform {

// The MariaDB client library already loaded into the process (nothing new is loaded), or nullptr.
void *loadedClientLibrary();
// An entry point of that library, or nullptr.
void *symbolOf(void *library, const char *name);
// Whether the socket has something to read or was closed, found out without waiting.
bool socketReadableOrClosed(qintptr socket);

} // namespace vz::platform
