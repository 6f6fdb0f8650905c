#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "boot/config/ConfigHelper.h"
#include "boot/settings/BootConfig.h"
#include "foundation/logger/Debuger.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace configtest {

using Entries = std::map<std::string, std::string>;

inline Entries StoreEntries() {
    const auto list = ConfigHelper::Entries();
    return {list.begin(), list.end()};
}

// An empty store, the logger on (fatal lines visible), the console recorded, and an engine of its
// own for the application's values (platform, folders). The frames come first, so that they, not
// the engine, drive the tasks the tests await.
class ConfigFixture : public ::testing::Test {
protected:
    ConfigFixture() {
        ConfigHelper::Clear();
        Debuger::Initialize(true, 0, false);
    }
    ~ConfigFixture() override {
        ConfigHelper::Clear();
        Debuger::Initialize(false, 0, false);
        SetCurrentBootConfig(nullptr);
    }

    std::vector<std::string> Lines(engine::LogKind kind) const {
        return capture.Sink().Messages(kind);
    }

    tasks::ManualFrames frames;
    testsupport::TempFolder engineFolder;
    engine::Engine engine{testsupport::EngineOptionsIn(engineFolder)};
    engine::ScopedConsoleCapture capture;
};

}  // namespace configtest
