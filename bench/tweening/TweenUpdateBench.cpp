// Cost of advancing many running tweens by one frame: the per-frame work of the tween manager,
// against a hand-written loop that eases as many floats (the floor), and through whole frames
// against one update pass.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bench/support/RatioReporter.h"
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

// The floor: what easing `count` floats back and forth costs when written out by hand, through the
// same easing function the tweens use.
void FloatFloor(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    struct Eased {
        float start = 0.0f;
        float change = 1.0f;
        float time = 0.0f;
        bool back = false;
    };
    std::vector<Eased> eased(count);
    std::vector<float> values(count, 0.0f);
    constexpr float step = static_cast<float>(kFrame);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            Eased& e = eased[i];
            e.time += step;
            if (e.time >= 1.0f) {
                e.time -= 1.0f;
                e.back = !e.back;
            }
            const float f = e.back ? 1.0f - e.time : e.time;
            values[i] = e.start + e.change * tweening::Evaluate(tweening::Ease::InOutQuad, f);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    ReportPerTween(state, state.range(0));
}
BENCHMARK(FloatFloor)->Arg(1000)->Arg(10000)->Arg(100000);

// Endless yoyo float tweens through getter and setter into `values`.
void StartFloatTweens(std::vector<float>& values) {
    for (auto& v : values)
        tweening::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f)
            .SetCycles(-1, tweening::LoopType::Yoyo)
            .SetEasing(tweening::Ease::InOutQuad);
}

// Float tweens through getter and setter: the bare cost of the state machine and easing.
void FloatTweens(benchmark::State& state) {
    BenchEngine bench;
    const auto count = state.range(0);
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    StartFloatTweens(values);
    tweening::TweenManager& manager = *tweening::TweenManager::Current();
    for (auto _ : state) {
        manager.Update(tweening::UpdateType::Normal, kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportPerTween(state, count);
}
BENCHMARK(FloatTweens)->Arg(1000)->Arg(10000)->Arg(100000);

// The same float tweens through whole engine frames: fixed, regular and late passes.
void FloatTweensThroughFrames(benchmark::State& state) {
    BenchEngine bench;
    const auto count = state.range(0);
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    StartFloatTweens(values);
    for (auto _ : state) {
        bench.engine.Tick(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportPerTween(state, count);
}
BENCHMARK(FloatTweensThroughFrames)->Arg(1000)->Arg(10000)->Arg(100000);

// Local-position tweens of scene objects: what UI animation does.
void TransformTweens(benchmark::State& state) {
    BenchEngine bench;
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        engine::Transform& t = engine::SceneObject::Create("Moving").GetTransform();
        tweening::LocalMove(t, {100, 50, 0}, 1.0f).SetCycles(-1, tweening::LoopType::Yoyo);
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
        tweening::LocalMove(t, {100, 50, 0}, 1.0f).SetCycles(-1, tweening::LoopType::Yoyo);
    }
    for (auto _ : state) bench.engine.Tick(kFrame);
    ReportPerTween(state, count);
}
BENCHMARK(TransformTweensThroughFrames)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    using Ratio = benchsupport::RatioReporter::Ratio;
    std::vector<Ratio> ratios;
    for (const char* count : {"1000", "10000", "100000"}) {
        ratios.push_back({std::string("FloatTweens/") + count, std::string("FloatFloor/") + count,
                          "time_per_tween_update", "the hand-written easing loop per float"});
    }
    for (const char* count : {"1000", "10000", "100000"}) {
        ratios.push_back({std::string("FloatTweensThroughFrames/") + count,
                          std::string("FloatTweens/") + count, "time_per_tween_update",
                          "one update pass per tween"});
    }
    ratios.push_back({"TransformTweensThroughFrames/10000", "TransformTweens/10000",
                      "time_per_tween_update", "one update pass per tween"});
    benchsupport::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
