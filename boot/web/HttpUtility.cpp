/*
 * Sends GET requests and reports the outcome as a success flag with a text. GetAsync does the work
 * and logs failures; HttpGetAsync hands its result to a callback, and HttpGet starts that without
 * waiting for it.
 */
#include "boot/web/HttpUtility.h"

#include "boot/web/WebRequestResultExtensions.h"
#include "foundation/utility/TaskExtensions.h"
#include "platform/engine/Console.h"
#include "platform/net/WebRequest.h"

namespace {

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

}  // namespace

tasks::Task<std::pair<bool, std::string>> HttpUtility::GetAsync(std::string url, int timeout) {
    std::string failure;
    try {
        // Released (and aborted, were it still running) when it goes out of scope, on every path.
        auto request = net::WebRequest::Get(url);
        request.SetTimeout(timeout);
        request.SetRequestHeader("User-Agent", UserAgent);
        co_await request.Send();
        // The text is copied because the request is released when this block is left. An empty
        // body still counts as success.
        if (request.Result() == net::WebRequestResult::Success)
            co_return std::pair<bool, std::string>(true, std::string(request.Text()));
        failure = request.Error();
        if (WebRequestResultExtensions::IsError(request) && !IsBlank(request.Text())) {
            failure.append("\n").append(request.Text());
        }
    } catch (const std::exception& error) {
        // A standard exception ends as an ordinary failed result, so the caller sees it through
        // the flag.
        failure = error.what();
    }
    engine::Console::Error(failure + "地址: " + url);
    co_return std::pair<bool, std::string>(false, std::string());
}

tasks::Task<void> HttpUtility::HttpGetAsync(std::string url, Callback callback, int timeout) {
    if (!callback) {
        engine::Console::Error("HttpGetAsync: a callback is required地址: " + url);
        co_return;
    }
    // The callback runs outside the try block of GetAsync, so an exception it throws is not taken
    // for a failed request.
    auto [ok, text] = co_await GetAsync(std::move(url), timeout);
    callback(ok, std::move(text));
}

void HttpUtility::HttpGet(std::string url, Callback callback, int timeout) {
    TaskExtensions::Forget(HttpGetAsync(std::move(url), std::move(callback), timeout));
}
