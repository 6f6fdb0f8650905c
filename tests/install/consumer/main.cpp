// Runs a frame of the engine from the installed library and uses headers that pull in the JSON
// library, so both the library and the transitive include paths are seen to work.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/event/EventMgr.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/resources/SettingsAsset.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: consumer DATA_FOLDER\n", stderr);
        return 2;
    }
    auto sink = std::make_shared<engine::RecordingSink>();
    engine::Console::ClearSinks();
    engine::Console::AddSink(sink);

    engine::EngineOptions options;
    options.persistentDataFolder = argv[1];
    engine::Engine engine(options);
    int heard = 0;
    const EventDispatcher::Action<int> handler([&heard](const int& value) { heard += value; });
    EventMgr::AddEventListener("ConsumerEvent", handler);
    EventMgr::Dispatch("ConsumerEvent", 41);
    engine.Tick(0.016);
    engine::Console::Log("frame " + std::to_string(engine.Clock().frameCount));
    nlohmann::json json = {{"heard", heard}};

    engine::Console::ResetSinks();
    if (sink->Messages(engine::LogKind::Plain) != std::vector<std::string>{"frame 1"} ||
        json["heard"] != 41) {
        std::fputs("consumer: the installed library did not behave\n", stderr);
        return 1;
    }
    std::puts("consumer ok");
    return 0;
}
