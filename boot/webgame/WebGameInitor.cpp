#include "boot/webgame/WebGameInitor.h"

#include <memory>
#include <optional>

#include "foundation/logger/Debuger.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/Address.h"
#include "platform/net/WebRequest.h"
#include "platform/resources/Fields.h"
#include "platform/resources/Resources.h"
#include "platform/tasks/Scheduler.h"
#include "platform/ui/Screen.h"
#include "ui/widgets/FontAssignCtrl.h"

namespace {

// Scene objects made from templates may carry the helper; it keeps nothing worth storing.
const bool kRegistered = engine::RegisterComponentType<WebGameInitor>("WebGameInitor");

// Labels that take the web build's font take it from the helper made last.
std::optional<engine::Ref<engine::Font>> CurrentWebFont() {
    const WebGameInitor* initor = WebGameInitor::Instance.Get();
    if (initor == nullptr) return std::nullopt;
    return initor->WebFont();
}
const bool kFontSourceSet = (FontAssignCtrl::SetWebFontSource(&CurrentWebFont), true);

bool IsSuccessStatus(long status) {
    return (status >= 200 && status <= 299) || status == 304;
}

// Hands the outcome of a sent post to `callback`, with the console lines for failures. A request
// that ended without an answer (refused, timed out, aborted, unreadable) is an error; an answer is
// judged by its status alone.
void Report(const net::WebRequest& request, const std::string& url,
            const WebGameInitor::PostCallback& callback) {
    const auto result = request.Result();
    const bool answered =
        result == net::WebRequestResult::Success || result == net::WebRequestResult::ProtocolError;
    if (!answered) {
        const std::string& error = request.Error();
        Debuger::LogError("[HTTP] POST请求异常：url=" + url + " Error=" + error);
        if (callback) callback(-1, error);
        return;
    }
    const long status = request.StatusCode();
    if (IsSuccessStatus(status)) {
        if (callback) callback(static_cast<int>(status), std::string(request.Text()));
        return;
    }
    const std::string& reason = request.ReasonPhrase();
    // Formatted here and passed as a finished message: the url may hold braces.
    Debuger::LogError("[HTTP] POST请求失败：Code=" + std::to_string(status) + " URL=" + url +
                      " Error=" + reason);
    if (callback) callback(static_cast<int>(status), reason);
}

// A sent post and what to call when it ends.
struct PendingPost {
    net::WebRequest request;
    std::string url;
    WebGameInitor::PostCallback callback;
};

// Keeps the post alive from frame to frame until it has ended. The hold lives in the scheduler's
// queue, so that a post still under way when the engine goes is dropped (and its transfer aborted)
// with the scheduler, instead of outliving it.
void HoldUntilDone(tasks::Scheduler& scheduler, std::shared_ptr<PendingPost> post) {
    if (post->request.IsDone()) return;
    scheduler.NextFrame([&scheduler, post = std::move(post)]() mutable {
        HoldUntilDone(scheduler, std::move(post));
    });
}

}  // namespace

void WebGameInitor::OnCreate() {
    Instance = engine::Ref<WebGameInitor>(this);
}

tasks::Task<void> WebGameInitor::InitSDK() {
    _screenSize = {engine::Screen::Width(), engine::Screen::Height()};
    co_return;
}

engine::Rect WebGameInitor::GetSafeArea() const {
    return engine::Screen::SafeArea();
}

void WebGameInitor::SetLocalFont() {
    engine::Resources::LoadAsync<engine::Font>(
        kDefaultFontName,
        [self = engine::Ref<WebGameInitor>(this)](engine::Ref<engine::Font> font) {
            // The component may have gone while the font loaded; nobody is left to hold it then.
            if (!self) return;
            self->_font = font;
            self->_initSDK = true;
        });
}

void WebGameInitor::HttpPost(const std::string& url, const HeaderDict* headerDict,
                             const std::string* postData, PostCallback callback) {
    if (!net::IsAbsoluteAddress(url)) throw engine::FormatError("Invalid URI: " + url);

    net::WebRequest request("POST", url);
    request.AddRequestHeader("Content-Type", "application/json;charset=utf-8");
    if (headerDict) {
        for (const auto& [name, value] : *headerDict) request.AddRequestHeader(name, value);
    }
    if (postData && !postData->empty()) request.SetUploadBody(*postData);
    tasks::Scheduler* scheduler = tasks::Scheduler::Current();
    if (!scheduler)
        throw engine::Exception("no main-thread scheduler to deliver the post to: " + url);

    auto post =
        std::make_shared<PendingPost>(PendingPost{std::move(request), url, std::move(callback)});
    post->request.OnComplete([weak = std::weak_ptr<PendingPost>(post)] {
        const auto done = weak.lock();
        if (!done) return;
        try {
            Report(done->request, done->url, done->callback);
        } catch (const std::exception& error) {
            engine::Console::Exception(error);
        } catch (...) {
            engine::Console::Exception(engine::DescribeCurrentException());
        }
    });
    post->request.Send();
    HoldUntilDone(*scheduler, std::move(post));
}
