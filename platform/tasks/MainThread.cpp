/*
 * Holds the main thread's id in an atomic that threads compare with their own.
 */
#include "platform/tasks/MainThread.h"

#include <atomic>

namespace tasks {
namespace {
std::atomic<std::thread::id> g_mainThread{};
}

void SetMainThread(std::thread::id id) { g_mainThread.store(id); }

void ClearMainThread() { g_mainThread.store(std::thread::id{}); }

bool IsMainThread() {
    const std::thread::id main = g_mainThread.load();
    // A default id matches no running thread; it means none is recorded.
    return main == std::thread::id{} || main == std::this_thread::get_id();
}

}  // namespace tasks
