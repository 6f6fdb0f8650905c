#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/tasks/Task.h"

// Text fetches over HTTP with a time-out and a fixed browser identification. Never raises to the
// caller: every failure is written to the console as "<failure text>地址: <url>" and yields
// (false, ""). The failure text of an error answer is the request's error text, followed on a new
// line by the body when that is not blank.
class HttpUtility {
public:
    using Callback = std::function<void(bool, std::string)>;

    static constexpr const char* UserAgent =
        "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; .NET CLR 1.1.4322; .NET CLR "
        "2.0.50727)";

    HttpUtility() = default;

    // (true, body text) on success; the time-out is in seconds.
    static tasks::Task<std::pair<bool, std::string>> GetAsync(std::string url, int timeout = 2);

    // Calls `callback` once, on the main thread, with what GetAsync would yield. A null callback is
    // refused with an error line and no request.
    static tasks::Task<void> HttpGetAsync(std::string url, Callback callback, int timeout = 3);

    // Starts HttpGetAsync and returns at once; a failure of the callback is written to the console.
    static void HttpGet(std::string url, Callback callback, int timeout = 3);
};
