#pragma once
// Small helpers shared by the HTTP and mail clients: one-time library set-up, an owning handle and
// the time-outs every transfer gets.
#include <curl/curl.h>

namespace vz::net {

// Initialises libcurl once per process (thread-safe); called by CurlEasy.
void ensureCurlInitialised();

class CurlEasy {
public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy &) = delete;
    CurlEasy &operator=(const CurlEasy &) = delete;

    CURL *get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    CURL *m_handle = nullptr;
};

// Overall time-out timeoutMs; the connection (including the TLS handshake) gets at most 10 s of it.
// Signals are never used for time-outs, so transfers are safe in any thread.
void setTimeouts(CURL *handle, int timeoutMs);

} // namespace vz::net
