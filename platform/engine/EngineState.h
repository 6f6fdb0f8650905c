#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// State that a platform service keeps for one engine (its caches, its tables, its workers): made on
// first use, one object per type, destroyed with the engine in the reverse order of creation, so a
// new engine starts clean and two engines never share it. Main thread only.
class EngineState {
public:
    EngineState() = default;
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;
    ~EngineState() { Clear(); }

    // The engine's T, default-constructed on first use.
    template <class T>
    T& Get() {
        const std::type_index key(typeid(T));
        for (Entry& entry : entries_)
            if (entry.type == key) return *static_cast<T*>(entry.object.get());
        auto made = std::make_unique<T>();
        T& ref = *made;
        entries_.push_back(Entry{key, Holder(made.release(), [](void* p) {
                                     delete static_cast<T*>(p);
                                 })});
        return ref;
    }

    // The engine's T if it was made, else null.
    template <class T>
    T* Find() {
        const std::type_index key(typeid(T));
        for (Entry& entry : entries_)
            if (entry.type == key) return static_cast<T*>(entry.object.get());
        return nullptr;
    }

    // Destroys everything, newest first. State made by a destructor meanwhile is destroyed too.
    void Clear() {
        while (!entries_.empty()) {
            Holder last = std::move(entries_.back().object);
            entries_.pop_back();
            last.reset();
        }
    }

private:
    using Holder = std::unique_ptr<void, void (*)(void*)>;
    struct Entry {
        std::type_index type;
        Holder object;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
