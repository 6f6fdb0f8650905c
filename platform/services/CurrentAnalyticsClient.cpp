#include "platform/engine/Application.h"
#include "platform/engine/ServiceSlot.h"
#include "platform/services/AnalyticsClient.h"

#include <utility>

namespace services {
namespace {

constinit engine::ServiceSlot<AnalyticsClient> slot;

// Guarded by the slot's lock: only touched from its fallback.
std::shared_ptr<FileAnalyticsClient>& DefaultClient() {
    static std::shared_ptr<FileAnalyticsClient> client;
    return client;
}

}  // namespace

std::shared_ptr<AnalyticsClient> CurrentAnalyticsClient() {
    return slot.Get([]() -> std::shared_ptr<AnalyticsClient> {
        // Follows the persistent data folder, which the launcher sets from its options after start.
        auto folder = engine::Application::PersistentDataPath();
        if (folder.empty())
            folder =
                engine::Application::DefaultPersistentDataFolder();  // never the working folder
        const auto file = folder / std::string(kAnalyticsFileName);
        auto& client = DefaultClient();
        if (!client || client->File() != file) client = std::make_shared<FileAnalyticsClient>(file);
        return client;
    });
}

std::shared_ptr<AnalyticsClient> SetCurrentAnalyticsClient(
    std::shared_ptr<AnalyticsClient> client) {
    return slot.Set(std::move(client));
}

}  // namespace services
