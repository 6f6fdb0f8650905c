#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tweening/Tweens.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace tweentest {

// An engine per test driven by a manual clock, with the console captured.
class TweenTest : public ::testing::Test {
protected:
    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    engine::Engine engine{testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock)};

    // Frames of `step` seconds of unscaled time each.
    void Frames(int count, double step = 0.1) {
        for (int i = 0; i < count; ++i) engine.Tick(step);
    }

    engine::Transform& NewTransform(const std::string& name = "Target") {
        return engine::SceneObject::Create(name).GetTransform();
    }

    std::vector<std::string> Errors() const {
        return capture.Sink().Messages(engine::LogKind::Error);
    }
    std::vector<std::string> Exceptions() const {
        return capture.Sink().Messages(engine::LogKind::Exception);
    }
};

// A float that tweens write into, with a count of the writes.
struct Probe {
    float value = 0.0f;
    int writes = 0;

    tweening::Tween To(float end, float duration) {
        return tweening::To([this] { return value; },
                            [this](float v) {
                                value = v;
                                ++writes;
                            },
                            end, duration);
    }
};

}  // namespace tweentest
