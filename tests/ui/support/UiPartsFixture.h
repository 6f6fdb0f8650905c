#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"
#include "ui/gesture/EventTriggerListener.h"

namespace uiparts_test {

// An engine on the manual clock in a temporary application folder, a fresh input driver, a
// captured console and the shared click guard as at process start.
class EngineFixture : public ::testing::Test {
protected:
    void Frame(double dt) { engine.Tick(dt); }

    std::vector<std::string> ConsoleLines(engine::LogKind kind) const {
        return capture.Sink().Messages(kind);
    }

    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    std::vector<std::string> log;  // outlives the engine: handlers may write while it tears down
    engine::Engine engine{testsupport::EngineOptionsIn(folder)};
    engine::InputDriver input;
};

// "name@seconds" with the current unscaled time, to four decimals.
inline std::string Stamp(const std::string& name) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "@%.4f", engine::Time::RealTime());
    return name + buffer;
}

}  // namespace uiparts_test
