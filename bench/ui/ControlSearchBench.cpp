#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/LayoutRect.h"
#include "ui/utility/UIUtility.h"

namespace {

// A view of 200 objects: 10 rows of 19 cells under one root (plus the rows and the root), each
// with a layout rect, as a long list panel has.
engine::LayoutRect& BuildView() {
    auto& root = engine::SceneObject::Create("view").ReplaceTransform<engine::LayoutRect>();
    int made = 1;
    for (int row = 0; row < 10 && made < 200; ++row) {
        auto& r = engine::SceneObject::Create("row" + std::to_string(row), &root.Owner());
        r.ReplaceTransform<engine::LayoutRect>();
        ++made;
        for (int cell = 0; cell < 19 && made < 200; ++cell, ++made) {
            engine::SceneObject::Create("cell" + std::to_string(row) + "_" + std::to_string(cell),
                                        &r)
                .ReplaceTransform<engine::LayoutRect>();
        }
    }
    return root;
}

// The last object in search order: the whole tree is walked.
void BM_ControlSearchWholeView(benchmark::State& state) {
    engine::EngineOptions options;
    options.applicationFolder = std::filesystem::temp_directory_path();
    options.persistentDataFolder = std::filesystem::temp_directory_path() / "gc-bench-ui";
    options.realtimeClock = [] { return 0.0; };
    engine::Engine engine(options);
    engine::LayoutRect& root = BuildView();
    constexpr int kObjects = 200;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UIUtility::Control("cell9_18", &root));
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ControlSearchWholeView);

}  // namespace

BENCHMARK_MAIN();
