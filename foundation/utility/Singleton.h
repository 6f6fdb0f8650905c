#pragma once

#include <memory>

#include "platform/engine/SingletonResets.h"

// Holder of one default-constructed T, made on first use. Types derive from it
// (class UIMgr : public Singleton<UIMgr>) or are merely held by it
// (Singleton<AlterView>::Instance()). The instance is dropped at the end of every engine
// (engine::SingletonResets), so the next engine's first use makes a fresh one. Main thread only:
// the first use is not guarded against a race.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!_inst) {
            static const bool dropWithTheEngine =
                engine::SingletonResets::Add([] { _inst.reset(); });
            (void)dropWithTheEngine;
            _inst = std::make_unique<T>();
        }
        return *_inst;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;

    // Derived types may drop the instance; the next Instance() makes a fresh one.
    static inline std::unique_ptr<T> _inst;
};
