#pragma once

#include <thread>

namespace tasks {

// The thread that owns the scene and runs every coroutine continuation. The engine records it when it
// is made; before that (tools, plain unit tests) every thread counts as the main thread.
void SetMainThread(std::thread::id id = std::this_thread::get_id());
void ClearMainThread();
bool IsMainThread();

}  // namespace tasks
