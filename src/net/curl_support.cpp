/*
 * Wraps libcurl's global set-up, handle lifetime and time limits for the transfer code.
 */
#include "net/curl_support.h"

#include <algorithm>
#include <mutex>

namespace vz::net {

void ensureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy::CurlEasy()
{
    ensureCurlInitialised();
    m_handle = curl_easy_init();
}

CurlEasy::~CurlEasy()
{
    if (m_handle)
        curl_easy_cleanup(m_handle);
}

void setTimeouts(CURL *handle, int timeoutMs)
{
    // At least 1 ms, because libcurl takes 0 as no limit. 30000 gives 10000 for connecting, 4000
    // gives 4000.
    const long total = std::max(1, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, total);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, std::min(total, 10000L));
}

} // namespace vz::net
