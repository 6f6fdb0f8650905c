#pragma once

#include <span>

#include "platform/physics/Raycast.h"

// The parallel job the batched raycast of a pass is scheduled after. Its step does nothing: the
// batch itself does the casting.
struct RaycastJob {
    std::span<engine::RaycastCommand> commands;
    std::span<engine::RaycastHit> results;

    void Execute(int index) { (void)index; }
};
