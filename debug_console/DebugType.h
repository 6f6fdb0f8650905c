#pragma once

#include <cstdint>

namespace DebugSystem {

// The page of the full window; also the order of its tabs.
enum class DebugType : std::int32_t {
    Console = 0,
    Scene = 1,
    Memory = 2,
    DrawCall = 3,
    System = 4,
    Screen = 5,
    Time = 6,
    Environment = 7,
};

inline constexpr DebugType kDebugTypes[] = {
    DebugType::Console, DebugType::Scene,  DebugType::Memory, DebugType::DrawCall,
    DebugType::System,  DebugType::Screen, DebugType::Time,   DebugType::Environment,
};

}  // namespace DebugSystem
