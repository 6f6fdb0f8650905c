#pragma once

#include <functional>

namespace engine {

// What the engine does around its GUI pass, kept per engine (EngineState): an immediate-mode GUI
// opens its frame on the first call of the pass and needs to close it once every component has
// drawn, before the end-of-frame destroys.
struct GuiPass {
    std::function<void()> afterPass;
};

}  // namespace engine
