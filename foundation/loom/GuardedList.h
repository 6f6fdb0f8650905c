#pragma once

#include <mutex>
#include <vector>

// A list and the lock that guards it. Whoever touches `items` holds `lock`, and only while items
// move in or out: no work runs under it.
template <class T>
struct GuardedList {
    std::mutex lock;
    std::vector<T> items;
};
