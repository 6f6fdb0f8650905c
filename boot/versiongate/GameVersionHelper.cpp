/*
 * Keeps one ServerVersion for the process, made by the first fetch of the configuration text that
 * succeeds. GetServerVersion answers from that object when it can and otherwise requests the text
 * and merges it. AppVersion and GetResVersion only look at what is cached and never start a fetch
 * themselves.
 */
#include "boot/versiongate/GameVersionHelper.h"

#include <random>
#include <utility>

#include "boot/web/HttpUtility.h"
#include "platform/engine/SingletonResets.h"

namespace {

std::shared_ptr<ServerVersion>& Cached() {
    static std::shared_ptr<ServerVersion> cached;
    return cached;
}

int CacheBuster() {
    static std::mt19937 engine{std::random_device{}()};
    // The changing number keeps an HTTP cache from answering with an older copy of the file.
    std::uniform_int_distribution<int> draw(1000000, 99999999);
    return draw(engine);
}

}  // namespace

std::shared_ptr<ServerVersion> GameVersionHelper::AppVersion() {
    return Cached();
}

tasks::Task<std::shared_ptr<ServerVersion>> GameVersionHelper::GetServerVersion(
    std::string baseURL) {
    if (Cached()) co_return Cached();
    const std::string url = baseURL + "config.txt?" + std::to_string(CacheBuster());
    auto [ok, text] = co_await HttpUtility::GetAsync(url, TimeoutSeconds);
    // The cache is left as it was, so a retry sends a new request.
    if (!ok || text.empty()) co_return nullptr;
    // A second fetch may have finished while this one ran; the first object stays the one.
    if (Cached()) co_return Cached();
    auto version = std::make_shared<ServerVersion>();
    Cached() = version;
    version->ParasConfig(text);
    co_return version;
}

tasks::Task<std::shared_ptr<ServerVersion>> GameVersionHelper::GetAppVersion(PlayModeType,
                                                                             std::string baseURL) {
    return GetServerVersion(std::move(baseURL));
}

std::optional<std::string> GameVersionHelper::GetResVersion(const std::string& packageName) {
    if (!Cached()) return std::nullopt;
    return Cached()->GetResVersion(packageName);
}

void GameVersionHelper::ResetForTesting() {
    // Only the pointer is dropped: keys already merged stay in the configuration store.
    Cached().reset();
}

namespace {
// Put back as the process made it at the end of every engine.
const bool kResetWithEachEngine = engine::SingletonResets::Add(&GameVersionHelper::ResetForTesting);
}  // namespace
