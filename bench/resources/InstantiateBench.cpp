// Cost of instantiating a view template of 200 to 20 000 objects and finding an object in it by
// name. The per_object figure is the goal's measure.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/resources/Fields.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace engine;

// Measures copying a loaded template into live objects and then looking up one deep child.
// TemplateText produces the JSON, which is saved under the application folder, loaded through
// Resources once an Engine exists, and instantiated in the timed loop. Widget gives the items
// fields of three kinds to fill, among them a reference to another object of the same copy.
class Widget : public Component {
public:
    int value = 0;
    std::string text;
    Ref<SceneObject> target;
};

// Groups of 19 items under one root (plus the root and a last object), each item with a widget
// that refers to its group: 10 groups make 202 objects.
int ObjectCount(int groups) {
    return groups * 20 + 2;
}

std::string TemplateText(int groups) {
    nlohmann::json root = {{"name", "Root"}, {"children", nlohmann::json::array()}};
    for (int g = 0; g < groups; ++g) {
        // The id is what the items' "target" refers to: all 19 items of group 3 carry the ref
        // "g3", so each instantiation has references to resolve.
        nlohmann::json group = {{"name", "Group" + std::to_string(g)},
                                {"id", "g" + std::to_string(g)},
                                {"children", nlohmann::json::array()}};
        for (int i = 0; i < 19; ++i)
            group["children"].push_back(
                {{"name", "Item" + std::to_string(g) + "_" + std::to_string(i)},
                 {"transform", {{"fields", {{"localPosition", {i, g, 0}}}}}},
                 {"components",
                  {{{"type", "BenchWidget"},
                    {"fields",
                     {{"value", i},
                      {"text", "item"},
                      {"target", {{"ref", std::string("g").append(std::to_string(g))}}}}}}}}});
        root["children"].push_back(group);
    }
    root["children"].push_back({{"name", "Last"}});
    return root.dump();
}

void BM_InstantiateAndFind(benchmark::State& state) {
    // The library may enter this function several times, for the different arguments and while it
    // settles the iteration count; the static makes the registration happen once. It precedes the
    // load because the template names "BenchWidget".
    static const bool registered = RegisterComponentType<Widget>(
        "BenchWidget", {Field("value", &Widget::value), Field("text", &Widget::text),
                        Field("target", &Widget::target)});
    (void)registered;
    // Declared before the engine, so it is destroyed after it and the engine's folders outlast the
    // engine.
    testsupport::TempFolder folder;
    const int groups = static_cast<int>(state.range(0));
    testsupport::WriteFile(folder / "app" / "resources" / "Big.json", TemplateText(groups));
    EngineOptions options;
    options.applicationFolder = folder / "app";
    options.persistentDataFolder = folder / "data";
    Engine engine(options);
    auto view = Resources::Load<ViewTemplate>("Big");
    if (!view) {
        state.SkipWithError("the template did not load");
        return;
    }
    // The last item of the last group, a late position for a search in child order; with 10 groups
    // it is "Group9/Item9_18".
    const std::string last =
        "Group" + std::to_string(groups - 1) + "/Item" + std::to_string(groups - 1) + "_18";
    for (auto _ : state) {
        SceneObject* copy = Instantiate(*view);
        benchmark::DoNotOptimize(copy->FindChild(last));
        state.PauseTiming();
        // Each copy is destroyed before the next is made, so objects do not pile up, and the pause
        // keeps that cost out of the time.
        Object::DestroyAtOnce(copy);
        state.ResumeTiming();
    }
    // A rate inverted is seconds per object, covering both the copy and the lookup: 1000
    // iterations of 202 objects in 0.202 s give 1 us.
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * ObjectCount(groups),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateAndFind)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
