#pragma once

#include <functional>

namespace engine {

// The objects the application defines as one per process (the panel registry, the message box, the
// boot sequence's record, the version gate's cache, ...) stay process-wide, unlike what services
// keep for one engine (EngineState.h). Each registers, once, how to put itself back as the process
// made it; every engine runs those resets, the newest first, as the last step of its teardown
// (after its scene objects and its state are gone and it is no longer current), so the next engine
// in the process meets them as new. The launcher makes one engine per process, so for it the
// resets only come before the process ends; tests make one engine per test and need no reset of
// their own. Main thread only.
class SingletonResets {
public:
    // Adds a reset. Returns true, so that a static initialiser can make the call.
    static bool Add(std::function<void()> reset);
    // Runs every reset, the newest first; resets added meanwhile wait for the next call.
    static void RunAll();
};

}  // namespace engine
