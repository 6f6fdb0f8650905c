// Step 8 of the boot sequence, the hand-over to the hot-update code.

#include <memory>

#include "boot/boot/Boot.h"
#include "boot/boot/Const.h"
#include "boot/language/LanguageExtention.h"
#include "foundation/event/EventMgr.h"
#include "platform/engine/Console.h"
#include "platform/packages/Handles.h"
#include "platform/packages/PackageManager.h"
#include "platform/resources/ViewTemplate.h"

namespace {

// The entry template stays loaded for the rest of the process: its handle is never released.
std::shared_ptr<packages::AssetHandle>& EntryTemplate() {
    static std::shared_ptr<packages::AssetHandle> handle;
    return handle;
}

}  // namespace

tasks::Task<bool> Boot::StartGame() {
    engine::Console::Log("[完成加载] 开始启动项目...");
    EventMgr::Dispatch("BootMessage", LanguageExtention::ToLocalization("开始进入场景."));
    const auto package = packages::PackageManager::Current().DefaultPackage();
    if (!package) {
        engine::Console::Error("[Boot] there is no default package to load " +
                               Const::GetHotfixTemplate() + " from.");
        co_return false;
    }
    auto handle = package->LoadAssetAsync<engine::ViewTemplate>(Const::GetHotfixTemplate(), 0);
    co_await handle;
    EntryTemplate() = handle;
    co_return handle->InstantiateSync(nullptr) != nullptr;
}
