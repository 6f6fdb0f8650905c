#pragma once

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/net/HeaderList.h"
#include "platform/net/TransferLimit.h"
#include "platform/net/TransferProgress.h"
#include "platform/net/WebRequestResult.h"
#include "platform/tasks/TaskCore.h"

namespace net {

namespace detail {
struct RequestState;
}

// The most an answer kept in memory may hold, counted after decoding, unless a request sets
// another limit.
inline constexpr std::size_t kDefaultMaxBodyBytes = 16 * 1024 * 1024;

// Awaiting a sent request from a task: resumes on the main thread once it has ended, with its
// result.
class SendOperation {
public:
    explicit SendOperation(std::shared_ptr<detail::RequestState> state)
        : state_(std::move(state)) {}
    bool await_ready() const noexcept;
    template <std::derived_from<tasks::detail::PromiseBase> P>
    void await_suspend(std::coroutine_handle<P> waiter) const {
        Suspend(waiter.promise());
    }
    WebRequestResult await_resume() const noexcept;

private:
    void Suspend(tasks::detail::PromiseBase& promise) const;
    std::shared_ptr<detail::RequestState> state_;
};

// One web request (http, https or file addresses). Configure it, Send() it, then read its outcome.
//
// The transfer runs on the shared network worker thread; progress, completion and the resumption of
// an awaiting coroutine are delivered on the main thread through the scheduler that is current when
// Send() is called (it must outlive the request). The object owns the transfer: Release(), or
// destroying the object, aborts a running transfer and drops its callbacks.
//
// Outcome texts (Error()):
//   Success              ""
//   ProtocolError        the status line, e.g. "HTTP/1.1 404 Not Found" (body, headers still
//   readable) ConnectionError      "Cannot connect to destination host", "Cannot resolve
//   destination host",
//                        "Request timeout", "Request aborted", "Cannot read file",
//                        "Unable to complete SSL connection", "Cannot verify destination host
//                        certificate", "Unsupported protocol", "Malformed address", "Empty reply
//                        from server", "Connection lost", or the transfer library's own description
//                        for anything else
//   DataProcessingError  "Cannot decode received data", "Cannot write downloaded data to file",
//                        "Cannot save downloaded file", "Received data exceeds the size limit"
//
// An answer kept in memory (any answer not downloaded to a file, and an HTTP error answer's body)
// may hold at most MaxBodyBytes() once decoded; a longer one ends the transfer. Answers may come
// gzip- or deflate-encoded, no other way. Header names must be tokens and values must hold no
// control character but a tab: anything else is refused when it is set (engine::ArgumentError),
// so that nothing reaches the server as extra headers.
//
// A download to a file writes to a temporary file beside the target, made exclusively under an
// unpredictable name, and renames it over the target only on success, once it is on disk; on any
// failure the temporary file is removed and the target is left untouched. Temporary files of
// downloads that never ended (a killed process) are removed by the next download of the same
// target. The body of an HTTP error answer is kept in memory instead of being written to the file.
// When the engine whose scheduler delivers a request ends, its transfer is aborted, and a finished
// download is no longer moved into place.
class WebRequest {
public:
    using ProgressHandler = std::function<void(const TransferProgress&)>;
    using CompletionHandler = std::function<void()>;

    WebRequest(std::string method, std::string url);
    static WebRequest Get(std::string url);
    static WebRequest Post(std::string url, std::string body,
                           std::string contentType = "application/x-www-form-urlencoded");

    WebRequest(WebRequest&&) noexcept;
    WebRequest& operator=(WebRequest&&) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    // Configuration; only before Send() (afterwards it raises engine::Exception).
    void SetRequestHeader(std::string name, std::string value);  // replaces every value of the name
    void AddRequestHeader(std::string name, std::string value);  // keeps earlier values of the name
    void SetTimeout(int seconds);                                // whole request; 0 or less: none
    void SetUploadBody(std::string bytes);
    void SetDownloadFile(std::filesystem::path target);
    void SetMaxBodyBytes(std::size_t bytes);
    // Joins the group capped by `limit` (see TransferLimit); null leaves any group.
    void SetTransferLimit(std::shared_ptr<TransferLimit> limit);
    void OnProgress(ProgressHandler handler);
    void OnComplete(CompletionHandler handler);

    // Starts the transfer; `co_await request.Send()` waits for it to end. Sending twice does not
    // start a second transfer. Raises engine::Exception when there is no current main-thread
    // scheduler.
    SendOperation Send();

    const std::string& Method() const;
    const std::string& Url() const;
    const HeaderList& RequestHeaders() const;
    int Timeout() const;
    std::size_t MaxBodyBytes() const;

    bool IsSent() const;
    bool IsDone() const;  // ended (success, failure or aborted)
    WebRequestResult Result() const;
    const std::string& Error() const;
    long StatusCode() const;  // 0 until an HTTP status arrived; 0 for file addresses
    const std::string& ReasonPhrase() const;
    const HeaderList& ResponseHeaders() const;
    std::optional<std::string> ResponseHeader(std::string_view name) const;
    std::span<const std::byte> Data() const;  // the body in memory (empty for a file download)
    std::string_view Text() const;      // the same as text, without a leading UTF-8 byte-order mark
    TransferProgress Progress() const;  // any thread

    // Aborts a running transfer (it then reads as a ConnectionError "Request aborted") and drops
    // the callbacks; the outcome of a finished request stays readable. Idempotent.
    void Release();

private:
    void RequireUnsent() const;
    std::shared_ptr<detail::RequestState> state_;
};

}  // namespace net
