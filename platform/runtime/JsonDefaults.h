#pragma once

namespace engine {

// Options of the default JSON reader and writer, set once at start, one set per engine (while no
// engine runs, the no-engine state's: Engine::StateOrFallback). Writing fields whose value equals
// the default is on unless switched off. Main thread only.
class JsonDefaults {
public:
    static bool WriteDefaultValues();
    static void SetWriteDefaultValues(bool write);
};

}  // namespace engine
