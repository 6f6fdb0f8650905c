// Cost of instantiating a 200-object view template and finding an object in it by name.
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

class Widget : public Component {
public:
    int value = 0;
    std::string text;
    Ref<SceneObject> target;
};

// 10 groups of 19 items under one root: 200 objects, each with a widget that refers to its group.
std::string TemplateText() {
    nlohmann::json root = {{"name", "Root"}, {"children", nlohmann::json::array()}};
    for (int g = 0; g < 10; ++g) {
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
                      {"target", {{"ref", "g" + std::to_string(g)}}}}}}}}});
        root["children"].push_back(group);
    }
    root["children"].push_back({{"name", "Last"}});
    return root.dump();
}

void BM_InstantiateAndFind(benchmark::State& state) {
    static const bool registered = RegisterComponentType<Widget>(
        "BenchWidget", {Field("value", &Widget::value), Field("text", &Widget::text),
                        Field("target", &Widget::target)});
    (void)registered;
    testsupport::TempFolder folder;
    testsupport::WriteFile(folder / "app" / "resources" / "Big.json", TemplateText());
    EngineOptions options;
    options.applicationFolder = folder / "app";
    options.persistentDataFolder = folder / "data";
    Engine engine(options);
    auto view = Resources::Load<ViewTemplate>("Big");
    if (!view) {
        state.SkipWithError("the template did not load");
        return;
    }
    for (auto _ : state) {
        SceneObject* copy = Instantiate(*view);
        benchmark::DoNotOptimize(copy->FindChild("Group9/Item9_18"));
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 200,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateAndFind)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
