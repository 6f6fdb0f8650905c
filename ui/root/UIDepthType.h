#pragma once

#include <cstdint>

// The layer a view is placed in; each value names one of the UI root's layers. Panel views live
// under Medium. The battle-UI layer has no member.
enum class UIDepthType : std::int8_t {
    Far = 0,
    Medium = 1,
    Near = 2,
    Pop = 3,
    Tips = 4,
    Guide = 5,
    Top = 6,
};
