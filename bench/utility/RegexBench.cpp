// One match of a hostile or long text must answer within about 100 ms on the main thread.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/utility/RegexConst.h"
#include "foundation/utility/RegexExtension.h"

namespace {

void Password100kLetters(benchmark::State& state) {
    // Built once before the timed loop, so only the match is measured.
    const std::string text(100000, 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(RegexExtension::IsRegexMatch(text, RegexConst::password));
}
BENCHMARK(Password100kLetters)->Unit(benchmark::kMillisecond);

void Email100kDottedParts(benchmark::State& state) {
    // 50,000 repeats of "a." give exactly 100,000 characters; the "@x" added after them leaves a
    // dot right before the @ and none after it.
    std::string text;
    while (text.size() < 100000) text += "a.";
    text += "@x";
    for (auto _ : state)
        benchmark::DoNotOptimize(RegexExtension::IsRegexMatch(text, RegexConst::email));
}
BENCHMARK(Email100kDottedParts)->Unit(benchmark::kMillisecond);

void JsonUnclosedArray(benchmark::State& state) {
    std::string text = "[";
    // Each pass adds 20 characters, so the text ends up 2,000,002 long with two brackets still
    // open: the fault shows only at the very end.
    for (int i = 0; i < 100000; ++i) text += "[\"a\",{\"b\":[1,\"c\"]}],";
    text += "[";
    for (auto _ : state) benchmark::DoNotOptimize(RegexExtension::IsJson(text));
}
BENCHMARK(JsonUnclosedArray)->Unit(benchmark::kMillisecond);

void JsonOneMebibyteArray(benchmark::State& state) {
    std::string text = "[";
    while (text.size() < (1u << 20) - 2) text += "1,";
    // The loop stops at 1,048,575 bytes, just after a comma; this last element makes it a valid
    // array of 524,288 ones.
    text += "1]";
    for (auto _ : state) benchmark::DoNotOptimize(RegexExtension::IsJson(text));
}
BENCHMARK(JsonOneMebibyteArray)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
