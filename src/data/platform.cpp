#include "data/platform.h"

#ifdef Q_OS_LINUX
#include <cerrno>
#include <dlfcn.h>
#include <poll.h>
#endif

namespace vz::platform {

#ifdef Q_OS_LINUX

void *loadedClientLibrary()
{
    // RTLD_NOLOAD finds the copy the driver already loaded and loads nothing new.
    return dlopen("libmariadb.so.3", RTLD_NOW | RTLD_NOLOAD);
}

void *symbolOf(void *library, const char *name)
{
    return dlsym(library, name);
}

bool socketReadableOrClosed(qintptr socket)
{
    pollfd p{};
    p.fd = static_cast<int>(socket);
    p.events = POLLIN | POLLRDHUP;
    int rc;
    do {
        rc = ::poll(&p, 1, 0);
    } while (rc < 0 && errno == EINTR);
    return rc != 0;
}

#else // not built for other systems yet: no native statements, QSqlQuery runs every statement

void *loadedClientLibrary()
{
    return nullptr;
}

void *symbolOf(void *, const char *)
{
    return nullptr;
}

bool socketReadableOrClosed(qintptr)
{
    return false;
}

#endif

} // namespace vz::platform
