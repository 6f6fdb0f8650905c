#pragma once

namespace engine {

// Process-wide options of the default JSON reader and writer, set once at start. Writing fields
// whose value equals the default is on unless switched off.
class JsonDefaults {
public:
    static bool WriteDefaultValues();
    static void SetWriteDefaultValues(bool write);
};

}  // namespace engine
