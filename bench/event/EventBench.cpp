// Dispatch cost against a plain std::vector<std::function> loop over the same handlers, and the
// allocations of each path (counted by a replaced global operator new).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "foundation/event/EventMgr.h"
#include "platform/engine/Console.h"

namespace {
// Relaxed order is enough, as only the number matters and no other data is published through it.
std::atomic<long long> allocations{0};
}  // namespace

// Replaces the operator for the whole program, so library allocations are counted as well. A
// request for 0 bytes asks malloc for 1, because malloc(0) may return null while operator new must
// not.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form must also end in free, to match the malloc above.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using EventDispatcher::Action;
using EventDispatcher::MakeHandler;

struct Sink {
    long long total = 0;
    void OnValue(int value) { total += value; }
    void OnWide(std::int64_t value) { total += value; }
};

// Counts allocations over the timed loop and reports them per iteration.
class AllocationCounter {
public:
    // Takes its starting count here, so create it after the sinks and handlers are set up; their
    // allocations then stay out of the result.
    explicit AllocationCounter(benchmark::State& state)
        : state_(state), start_(allocations.load()) {}
    // Runs at the end of the enclosing block, right after the timed loop. 64 allocations in 32
    // iterations report 2; with no iterations the divisor is 1.
    ~AllocationCounter() {
        state_.counters["allocs/iter"] = benchmark::Counter(
            static_cast<double>(allocations.load() - start_) /
            static_cast<double>(state_.iterations() == 0 ? 1 : state_.iterations()));
    }

private:
    benchmark::State& state_;
    long long start_;
};

// The rate divides the calls by the elapsed time and the inversion turns that into seconds per
// call: 1000 iterations over 8 handlers in 40 µs give 8000 / 0.00004 = 200 million per second,
// inverted 5 ns.
void PerHandler(benchmark::State& state, long long handlers) {
    state.counters["ns/handler"] =
        benchmark::Counter(static_cast<double>(state.iterations() * handlers),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainFunctionLoop(benchmark::State& state) {
    const auto count = state.range(0);
    std::vector<Sink> sinks(static_cast<std::size_t>(count));
    std::vector<std::function<void(int)>> handlers;
    // Each lambda keeps a reference into sinks, which is valid because that vector got its full
    // size beforehand and never grows.
    for (Sink& sink : sinks) handlers.emplace_back([&sink](int v) { sink.OnValue(v); });
    int value = 0;
    {
        AllocationCounter counter(state);
        for (auto _ : state) {
            ++value;
            for (const auto& handler : handlers) handler(value);
            // Makes the compiler treat the sinks' totals as observed, so it cannot drop or merge
            // the calls.
            benchmark::ClobberMemory();
        }
    }
    PerHandler(state, count);
    benchmark::DoNotOptimize(sinks.front().total);
}

void BM_DispatchByKey(benchmark::State& state) {
    const auto count = state.range(0);
    EventDispatcher::Event bus;
    std::vector<Sink> sinks(static_cast<std::size_t>(count));
    // Hashed once outside the loop, so the timing covers dispatch by a ready key and not the
    // hashing.
    const int key = EventDispatcher::StringExtension::StringToHash("Bench.ByKey");
    for (Sink& sink : sinks) {
        EventDispatcher::EventExtension::AddEventListener(bus, key,
                                                          MakeHandler<&Sink::OnValue>(sink));
    }
    int value = 0;
    {
        AllocationCounter counter(state);
        for (auto _ : state) {
            EventDispatcher::EventExtension::Dispatch(bus, key, ++value);
            benchmark::ClobberMemory();
        }
    }
    PerHandler(state, count);
    benchmark::DoNotOptimize(sinks.front().total);
}

void BM_DispatchByName(benchmark::State& state) {
    const auto count = state.range(0);
    std::vector<Sink> sinks(static_cast<std::size_t>(count));
    // EventMgr is shared by the whole process, so the count in the name keeps runs of different
    // sizes on separate events.
    const std::string name = "Bench.ByName." + std::to_string(count);
    for (Sink& sink : sinks) EventMgr::AddEventListener(name, MakeHandler<&Sink::OnValue>(sink));
    int value = 0;
    {
        AllocationCounter counter(state);
        for (auto _ : state) {
            // The name itself is passed each time, so finding its listeners from the text is part
            // of the measured cost.
            EventMgr::Dispatch(name.c_str(), ++value);
            benchmark::ClobberMemory();
        }
    }
    PerHandler(state, count);
    // The sinks are about to go out of scope while EventMgr lives on; listeners left behind would
    // refer to dead objects.
    for (Sink& sink : sinks) EventMgr::RemoveEventListener(name, MakeHandler<&Sink::OnValue>(sink));
}

// An int sent to std::int64_t handlers: every call boxes the argument and converts it back.
void BM_DispatchBoxed(benchmark::State& state) {
    const auto count = state.range(0);
    // A bus of its own, which ends with this function, so the listeners need no removal.
    EventDispatcher::Event bus;
    std::vector<Sink> sinks(static_cast<std::size_t>(count));
    for (Sink& sink : sinks) {
        EventDispatcher::EventExtension::AddEventListener(bus, 1, MakeHandler<&Sink::OnWide>(sink));
    }
    int value = 0;
    {
        AllocationCounter counter(state);
        for (auto _ : state) {
            EventDispatcher::EventExtension::Dispatch(bus, 1, ++value);
            benchmark::ClobberMemory();
        }
    }
    PerHandler(state, count);
}

void BM_Registration(benchmark::State& state) {
    const auto count = state.range(0);
    std::vector<Sink> sinks(static_cast<std::size_t>(count));
    for (auto _ : state) {
        // A new bus per iteration, so its construction and destruction are timed too. With 8 sinks
        // an iteration does 8 additions and 8 removals, and PerHandler divides by 8: the figure is
        // for a pair.
        EventDispatcher::EventDispatcher bus;
        for (Sink& sink : sinks) bus.AddEventListener(7, MakeHandler<&Sink::OnValue>(sink));
        for (Sink& sink : sinks) bus.RemoveEventListener(7, MakeHandler<&Sink::OnValue>(sink));
    }
    PerHandler(state, count);
}

// main builds its benchmark names from the same 1, 8 and 64, so change both together.
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_DispatchByKey)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_DispatchByName)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_DispatchBoxed)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_Registration)->Arg(1)->Arg(8)->Arg(64);

}  // namespace

int main(int argc, char** argv) {
    engine::Console::ClearSinks();  // a benchmark writes nothing; keep the stderr table clean
    benchmark::Initialize(&argc, argv);
    std::vector<benchsupport::RatioReporter::Ratio> ratios;
    // Pairs each dispatch path with the plain loop of the same size, for example
    // BM_DispatchByKey/8 with BM_PlainFunctionLoop/8. Registration has no plain counterpart and
    // gets no ratio.
    for (const char* count : {"1", "8", "64"}) {
        for (const char* path : {"BM_DispatchByKey", "BM_DispatchByName", "BM_DispatchBoxed"}) {
            ratios.push_back({std::string(path) + "/" + count,
                              std::string("BM_PlainFunctionLoop/") + count, "ns/handler",
                              "the plain loop per handler"});
        }
    }
    benchsupport::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
