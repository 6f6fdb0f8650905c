#pragma once

#include <memory>

// Holder of one default-constructed T, made on first use. Types derive from it
// (class UIMgr : public Singleton<UIMgr>) or are merely held by it
// (Singleton<AlterView>::Instance()). Main thread only: the first use is not guarded against a
// race.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!_inst) _inst = std::make_unique<T>();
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
