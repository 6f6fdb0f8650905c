// One GUI frame of the console page with a full log: the cost the overlay adds to a frame while it
// is open (goal: well under a 60 Hz frame, under 2 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "debug_console/DebugComponent.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Screen.h"

namespace {

void ConsolePageFrame(benchmark::State& state) {
    engine::ScopedConsoleCapture capture;
    const auto folder = std::filesystem::temp_directory_path() / "gc_debug_console_bench";
    engine::EngineOptions options;
    options.applicationFolder = folder;
    options.persistentDataFolder = folder / "data";
    engine::Engine engine(options);
    engine::Screen::SetResolution(1920, 1080);
    engine::SceneObject& holder = engine::SceneObject::Create("Debugger");
    holder.AddComponent<DebugSystem::DebugComponent>();
    auto* manager = holder.GetComponent<DebugSystem::DebugManager>();
    manager->IsExtend = true;
    const engine::LogKind kinds[] = {engine::LogKind::Plain, engine::LogKind::Warning,
                                     engine::LogKind::Error};
    for (std::size_t i = 0; i < DebugSystem::DebugManager::kMaxLogEntries; ++i)
        manager->LogMessageReceived("entry number " + std::to_string(i), "stack", kinds[i % 3]);
    manager->logIndex = 5;
    engine.Tick(1.0 / 60);
    for (auto _ : state) engine.Tick(1.0 / 60);
    state.counters["entries"] = static_cast<double>(manager->logList.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(ConsolePageFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
