#pragma once

#include <memory>
#include <utility>

#include "platform/engine/Ref.h"
#include "platform/tweening/TweenManager.h"
#include "platform/tweening/detail/TweenCore.h"

namespace tweening::detail {

// Writes the error line for a tween asked for while no engine runs.
void ReportNoEngine();

// Makes a tween of kind `Core` for `target` (none: empty handle) and hands it to the running
// engine's manager. Null when no engine runs (with an error line) or the target is missing.
template <class Core, class... Args>
std::shared_ptr<Core> Register(engine::Ref<engine::Object> target, bool needsTarget,
                               Args&&... args) {
    if (needsTarget && !target) return nullptr;
    TweenManager* manager = TweenManager::Current();
    if (manager == nullptr) {
        ReportNoEngine();
        return nullptr;
    }
    auto core = std::make_shared<Core>(std::forward<Args>(args)...);
    if (needsTarget) {
        core->hasTarget = true;
        core->Extra().target = std::move(target);
    }
    manager->Add(core);
    return core;
}

}  // namespace tweening::detail
