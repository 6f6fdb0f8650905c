#pragma once

#include <string>

namespace DebugSystem {

// One captured console entry.
struct LogData {
    std::string type;       // "Error", "Assert", "Warning", "Log" or "Exception"
    std::string message;    // as the console received it
    std::string dateTime;   // local time of capture, "HH:mm:ss"
    std::string showTitle;  // the list line: "[" dateTime "] [" type "] " message
    std::string stackTrace;
};

}  // namespace DebugSystem
