#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace engine::testing {

using TempFolder = testsupport::TempFolder;

// An engine per test, with the console captured and files in a temp folder.
class EngineTest : public ::testing::Test {
protected:
    ScopedConsoleCapture capture;
    TempFolder folder;
    // Before the engine: objects still alive at the end of a test log their destruction into it.
    std::vector<std::string> log;
    Engine engine{testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock)};

    std::vector<std::string> Errors() const { return capture.Sink().Messages(LogKind::Error); }
};

// Writes "<label>:<callback>" for each callback into a shared log; `hook` runs after each entry so
// a test can act from inside any callback.
class Recorder : public Component {
public:
    using Hook = std::function<void(Recorder&, std::string_view)>;

    Recorder(std::vector<std::string>* log, std::string label, Hook hook = {})
        : log_(log), label_(std::move(label)), hook_(std::move(hook)) {}

    bool recordFrames = true;  // Update / LateUpdate / OnGui
    bool recordFixed = false;

protected:
    void OnCreate() override { Note("OnCreate"); }
    void OnEnabled() override { Note("OnEnabled"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (recordFixed) Note("FixedUpdate");
    }
    void Update() override {
        if (recordFrames) Note("Update");
    }
    void LateUpdate() override {
        if (recordFrames) Note("LateUpdate");
    }
    void OnGui() override {
        if (recordFrames) Note("OnGui");
    }
    void OnDisabled() override { Note("OnDisabled"); }
    void OnDestroyed() override { Note("OnDestroyed"); }

private:
    void Note(std::string_view what) {
        log_->push_back(label_ + ":" + std::string(what));
        if (hook_) {
            // Copy: the hook may destroy this component (and with it the stored hook).
            Hook hook = hook_;
            hook(*this, what);
        }
    }

    std::vector<std::string>* log_;
    std::string label_;
    Hook hook_;
};

using Log = std::vector<std::string>;

}  // namespace engine::testing
