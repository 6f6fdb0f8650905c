#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "boot/webgame/WebGameInitor.h"
#include "foundation/logger/Debuger.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

// Reaches the private font load, which only the component itself starts.
struct WebGameInitorTestAccess {
    static void SetLocalFont(WebGameInitor& initor) { initor.SetLocalFont(); }
};

namespace webgame_test {

// An engine on the manual clock in a temporary folder, the logger on and the console recorded.
class WebGameFixture : public ::testing::Test {
protected:
    WebGameFixture() { Debuger::Initialize(true, 0, false); }
    ~WebGameFixture() override { Debuger::Initialize(false, 0, false); }

    void Frame() { engine.Tick(1.0 / 60); }

    // Runs frames until `done` holds, pausing between them so that the network and server threads
    // get on; the wall-clock bound only turns a hang into a failure.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::vector<std::string> Errors() const {
        return capture.Sink().Messages(engine::LogKind::Error);
    }

    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    engine::Engine engine{testsupport::EngineOptionsIn(folder)};
};

}  // namespace webgame_test
