// Cost of advancing many running tweens by one frame: the per-frame work of the tween manager.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/tweening/TransformTweens.h"
#include "platform/tweening/TweenManager.h"
#include "platform/tweening/Tweens.h"

namespace {

// An engine in a scratch folder, removed afterwards.
struct BenchEngine {
    BenchEngine()
        : folder(std::filesystem::temp_directory_path() /
                 ("gc-tween-bench-" + std::to_string(::getpid()))),
          engine(Options(folder)) {}
    ~BenchEngine() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    static engine::EngineOptions Options(const std::filesystem::path& folder) {
        engine::EngineOptions o;
        o.applicationFolder = folder / "app";
        o.persistentDataFolder = folder / "data";
        return o;
    }
    std::filesystem::path folder;
    engine::ScopedConsoleCapture quiet;
    engine::Engine engine;
};

constexpr double kFrame = 1.0 / 60.0;

void ReportPerTween(benchmark::State& state, std::int64_t tweens) {
    state.SetItemsProcessed(state.iterations() * tweens);
    // Seconds per tween update, shown with an SI prefix (e.g. 50n = 50 ns).
    state.counters["time_per_tween_update"] =
        benchmark::Counter(static_cast<double>(state.iterations() * tweens),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Float tweens through getter and setter: the bare cost of the state machine and easing.
void FloatTweens(benchmark::State& state) {
    BenchEngine bench;
    const auto count = state.range(0);
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    for (auto& v : values)
        tweening::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f)
            .SetLoops(-1, tweening::LoopType::Yoyo)
            .SetEase(tweening::Ease::InOutQuad);
    tweening::TweenManager& manager = *tweening::TweenManager::Current();
    for (auto _ : state) {
        manager.Update(tweening::UpdateType::Normal, kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportPerTween(state, count);
}
BENCHMARK(FloatTweens)->Arg(10000);

// Local-position tweens of scene objects: what UI animation does.
void TransformTweens(benchmark::State& state) {
    BenchEngine bench;
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        engine::Transform& t = engine::SceneObject::Create("Moving").GetTransform();
        tweening::LocalMove(t, {100, 50, 0}, 1.0f).SetLoops(-1, tweening::LoopType::Yoyo);
    }
    tweening::TweenManager& manager = *tweening::TweenManager::Current();
    for (auto _ : state) manager.Update(tweening::UpdateType::Normal, kFrame, kFrame);
    ReportPerTween(state, count);
}
BENCHMARK(TransformTweens)->Arg(10000);

// The same through whole engine frames, frame loop included.
void TransformTweensThroughFrames(benchmark::State& state) {
    BenchEngine bench;
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        engine::Transform& t = engine::SceneObject::Create("Moving").GetTransform();
        tweening::LocalMove(t, {100, 50, 0}, 1.0f).SetLoops(-1, tweening::LoopType::Yoyo);
    }
    for (auto _ : state) bench.engine.Tick(kFrame);
    ReportPerTween(state, count);
}
BENCHMARK(TransformTweensThroughFrames)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
