/*
 * Main-thread side of a web request: the setters fill a shared state, Send() hands that state to
 * the worker, and the getters read the response stored in it. Work for the main thread comes back
 * through PostToMain(), addressed by the scheduler id that Send() records. Awaiting stores a
 * resumer in the state and keeps another hold on it in the scheduler. Release(), which destruction
 * and move assignment also run, closes the way back before it aborts a running transfer.
 */
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <string_view>

#include "platform/engine/Exceptions.h"
#include "platform/net/RequestState.h"
#include "platform/net/TransferWorker.h"
#include "platform/tasks/Scheduler.h"

namespace net {

namespace detail {

void RequestState::PostToMain(std::function<void()> work) {
    // Held across the posting as well as the test: Release() sets the flag under the same mutex,
    // so nothing new can be queued once it has done so.
    std::lock_guard lock(postMutex);
    // The engine that sent the request may be gone by now; its results then go nowhere.
    if (!released) tasks::Scheduler::PostTo(schedulerId, std::move(work));
}

}  // namespace detail

bool SendOperation::await_ready() const noexcept {
    // Without a state there is nothing to wait for, so the await goes straight to await_resume(),
    // which then reports InProgress.
    return !state_ || state_->done;
}

namespace {

// Keeps the right to resume an awaiting coroutine in the scheduler's queue, from frame to frame,
// until the request is done. Destroying the scheduler drops the hold, and with it a coroutine that
// can never be resumed any more.
void HoldUntilDone(tasks::Scheduler& scheduler, std::weak_ptr<detail::RequestState> state,
                   std::shared_ptr<tasks::detail::Resumer> resumer) {
    // Each call covers one frame and queues the next from inside the callback. The state is
    // captured weakly, so this queue entry does not keep an abandoned request alive; once the
    // request is gone or done, returning drops this hold on the resumer.
    scheduler.NextFrame([&scheduler, state = std::move(state), resumer = std::move(resumer)] {
        const auto request = state.lock();
        if (!request || request->done || !*resumer) return;
        HoldUntilDone(scheduler, request, resumer);
    });
}

}  // namespace

void SendOperation::Suspend(tasks::detail::PromiseBase& promise) const {
    auto resumer = std::make_shared<tasks::detail::Resumer>(promise);
    state_->waiter = resumer;
    tasks::Scheduler* const scheduler = tasks::Scheduler::Current();
    if (!scheduler) return;  // Send() refused to start without one; nothing can resume it
    HoldUntilDone(*scheduler, state_, std::move(resumer));
}

WebRequestResult SendOperation::await_resume() const noexcept {
    // A failed transfer comes back as a result value, not as an exception.
    return state_ ? state_->response.result : WebRequestResult::InProgress;
}

WebRequest::WebRequest(std::string method, std::string url)
    : state_(std::make_shared<detail::RequestState>()) {
    state_->method = std::move(method);
    state_->url = std::move(url);
}

WebRequest WebRequest::Get(std::string url) {
    return WebRequest("GET", std::move(url));
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
    WebRequest request("POST", std::move(url));
    request.SetUploadBody(std::move(body));
    if (!contentType.empty()) request.SetRequestHeader("Content-Type", std::move(contentType));
    return request;
}

WebRequest::WebRequest(WebRequest&&) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // Without this, a transfer already running for the overwritten request would go on with
        // its callbacks set. The self-assignment test keeps a request from aborting itself.
        Release();
        state_ = std::move(other.state_);
    }
    return *this;
}

WebRequest::~WebRequest() {
    Release();
}

void WebRequest::RequireUnsent() const {
    if (state_->sent)
        throw engine::Exception("a web request cannot be changed once it is sent: " + state_->url);
}

namespace {

bool IsTokenChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A CR or LF would let the text go out as further header lines, so the header is refused
// before anything is sent.
void RequireSafeHeader(const std::string& name, const std::string& value) {
    // The explicit empty test is needed because all_of is true for an empty range.
    const bool nameOk = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return IsTokenChar(static_cast<unsigned char>(c));
    });
    if (!nameOk)
        throw engine::ArgumentError("the request header name \"" + name +
                                    "\" is refused: it must be a non-empty token");
    const bool valueOk = std::none_of(value.begin(), value.end(), [](char c) {
        // Where char is signed, the UTF-8 byte 0xC3 would be -61 and fail the test below 0x20; as
        // unsigned it is 195 and passes. CR (13) is refused, tab (9) is let through.
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t') || u == 0x7F;
    });
    if (!valueOk)
        throw engine::ArgumentError("the value of the request header \"" + name +
                                    "\" is refused: it holds a control character");
}

}  // namespace

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    RequireUnsent();
    RequireSafeHeader(name, value);
    auto& headers = state_->headers;
    // Runs after both checks, so a refused header leaves the earlier values in place, and before
    // the move below, because the comparison still reads the name.
    std::erase_if(headers,
                  [&name](const auto& header) { return SameHeaderName(header.first, name); });
    headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::AddRequestHeader(std::string name, std::string value) {
    RequireUnsent();
    RequireSafeHeader(name, value);
    state_->headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetTimeout(int seconds) {
    RequireUnsent();
    state_->timeoutSeconds = seconds;
}

void WebRequest::SetUploadBody(std::string bytes) {
    RequireUnsent();
    state_->uploadBody = std::move(bytes);
    // Kept apart from the text so that an empty body still counts as a body, as in a Post() with
    // "".
    state_->hasUploadBody = true;
}

void WebRequest::SetDownloadFile(std::filesystem::path target) {
    RequireUnsent();
    state_->downloadFile = std::move(target);
}

void WebRequest::SetMaxBodyBytes(std::size_t bytes) {
    RequireUnsent();
    state_->maxBodyBytes = bytes;
}

void WebRequest::OnProgress(ProgressHandler handler) {
    state_->onProgress = std::move(handler);
}

void WebRequest::SetTransferLimit(std::shared_ptr<TransferLimit> limit) {
    RequireUnsent();
    state_->limit = std::move(limit);
}

void WebRequest::OnComplete(CompletionHandler handler) {
    state_->onComplete = std::move(handler);
}

SendOperation WebRequest::Send() {
    if (!state_->sent) {
        auto* scheduler = tasks::Scheduler::Current();
        if (!scheduler)
            throw engine::Exception("no main-thread scheduler to deliver the web request to: " +
                                    state_->url);
        // The id and the sent flag are set before Start(), since the worker thread may use the
        // state as soon as it has it. A second Send() skips this block and returns another
        // operation on the same state.
        state_->schedulerId = scheduler->Id();
        state_->sent = true;
        state_->worker = detail::TransferWorker::Shared();
        state_->worker->Start(state_);
    }
    return SendOperation(state_);
}

const std::string& WebRequest::Method() const {
    return state_->method;
}
const std::string& WebRequest::Url() const {
    return state_->url;
}
const HeaderList& WebRequest::RequestHeaders() const {
    return state_->headers;
}
int WebRequest::Timeout() const {
    return state_->timeoutSeconds;
}
std::size_t WebRequest::MaxBodyBytes() const {
    return state_->maxBodyBytes;
}
bool WebRequest::IsSent() const {
    return state_->sent;
}
bool WebRequest::IsDone() const {
    return state_->done;
}
WebRequestResult WebRequest::Result() const {
    return state_->response.result;
}
const std::string& WebRequest::Error() const {
    return state_->response.error;
}
long WebRequest::StatusCode() const {
    return state_->response.status;
}
const std::string& WebRequest::ReasonPhrase() const {
    return state_->response.reason;
}
const HeaderList& WebRequest::ResponseHeaders() const {
    return state_->response.headers;
}

std::optional<std::string> WebRequest::ResponseHeader(std::string_view name) const {
    return FirstHeaderValue(state_->response.headers, name);
}

std::span<const std::byte> WebRequest::Data() const {
    const auto& body = state_->response.body;
    // A view into the state's body, not a copy: it must not outlive that body. A leading
    // byte-order mark is still included here.
    return std::as_bytes(std::span<const char>(body.data(), body.size()));
}

std::string_view WebRequest::Text() const {
    std::string_view text = state_->response.body;
    // The bytes EF BB BF 68 69 read as "hi"; a body without the mark is returned whole.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

TransferProgress WebRequest::Progress() const {
    return state_->Snapshot();
}

void WebRequest::Release() {
    if (!state_) return;
    auto& state = *state_;
    {
        // The lock ends with this block. Dropping the worker below may join its thread, which
        // would never finish if it were waiting in PostToMain() for this mutex.
        std::lock_guard lock(state.postMutex);
        if (state.released) return;
        state.released = true;
    }
    // A request that already ended skips this, which keeps its outcome readable.
    if (state.sent && !state.done) {
        if (state.worker) state.worker->Abort(state_);
        state.done = true;
        state.response.result = WebRequestResult::ConnectionError;
        state.response.error = "Request aborted";
    }
    state.onProgress = nullptr;
    state.onComplete = nullptr;
    // The hold in the scheduler lets the waiter go unresumed at the next frame, so that the task
    // library frees a coroutine nobody owns any more.
    state.waiter.reset();
    state.worker.reset();
}

}  // namespace net
