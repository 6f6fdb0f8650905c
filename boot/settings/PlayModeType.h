#pragma once

#include <cstdint>

// How asset packages are obtained.
enum class PlayModeType : std::int32_t {
    EditorSimulate = 0,  // editor simulation; nothing runs in this mode
    Offline = 1,         // only the packages that ship inside the application
    HostPlay = 2,        // packages downloaded from the resource host
    WebPlay = 3,         // web build
};
