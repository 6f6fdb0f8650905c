#pragma once

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "foundation/loom/Loom.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace loom_test {

// Steps of 1/16 s are exact in binary (and in the float due times), so no case sits on a rounding
// edge.
constexpr double kStep = 1.0 / 16;

// An engine on the manual clock in a temporary folder and a captured console. The cap on worker
// actions is back at its start value afterwards.
class LoomFixture : public ::testing::Test {
protected:
    ~LoomFixture() override { Loom::maxThreads = 16; }

    void Frame(double dt = 0.0) { engine.Tick(dt); }

    // A queued action that appends `label` to the log when it runs.
    Loom::TAction Record() {
        return [this](std::any label) { log.push_back(std::any_cast<std::string>(label)); };
    }
    void Queue(const std::string& label, float delay) {
        Loom::QueueOnMainThread(Record(), std::string(label), delay);
    }
    // The log since the last call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> Exceptions() const {
        return capture.Sink().Messages(engine::LogKind::Exception);
    }

    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    std::vector<std::string> log;  // outlives the engine: actions may still run while it goes
    engine::Engine engine{testsupport::EngineOptionsIn(folder)};
};

}  // namespace loom_test
