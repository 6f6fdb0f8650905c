#include "platform/engine/Application.h"
#include "platform/services/AnalyticsClient.h"

#include <utility>

namespace services {
namespace {

struct Current {
    std::mutex mutex;
    std::shared_ptr<AnalyticsClient> chosen;
    std::shared_ptr<FileAnalyticsClient> fallback;
};

Current& State() {
    static Current current;
    return current;
}

}  // namespace

std::shared_ptr<AnalyticsClient> CurrentAnalyticsClient() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.chosen) return state.chosen;
    // Follows the persistent data folder, which the launcher sets from its options after start.
    auto folder = engine::Application::PersistentDataPath();
    if (folder.empty())
        folder = engine::Application::DefaultPersistentDataFolder();  // never the working folder
    const auto file = folder / std::string(kAnalyticsFileName);
    if (!state.fallback || state.fallback->File() != file)
        state.fallback = std::make_shared<FileAnalyticsClient>(file);
    return state.fallback;
}

std::shared_ptr<AnalyticsClient> SetCurrentAnalyticsClient(
    std::shared_ptr<AnalyticsClient> client) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return std::exchange(state.chosen, std::move(client));
}

ScopedAnalyticsClient::ScopedAnalyticsClient(std::shared_ptr<AnalyticsClient> client)
    : previous_(SetCurrentAnalyticsClient(std::move(client))) {}

ScopedAnalyticsClient::~ScopedAnalyticsClient() {
    SetCurrentAnalyticsClient(std::move(previous_));
}

}  // namespace services
