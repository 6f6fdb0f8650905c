#pragma once

// A running engine over the sample application's built-in resources (the real UI root, toast,
// lock-screen and message-box templates), read in place or from a fresh copy, with a manual clock,
// a recording console and a fresh panel registry. Tests add their own templates to the copy with
// WriteTemplate.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/ViewTemplate.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"
#include "ui/alter/AlterView.h"
#include "ui/panel/APanelBase.h"
#include "ui/panel/UIMgr.h"
#include "ui/root/UIRoot.h"

namespace uitest {

inline constexpr double kFrame = 0.1;  // a step the toast timings divide into exactly

// Where the engine reads its built-in resources from.
enum class ResourcesFrom {
    Copy,       // a fresh copy of the sample application's, which a test may add to or take from
    SampleApp,  // the sample application's folder itself, read only
};

class UiTestEnv {
public:
    explicit UiTestEnv(ResourcesFrom from = ResourcesFrom::Copy) {
        const std::filesystem::path sample(GC_SAMPLE_APP_DIR);
        if (from == ResourcesFrom::Copy)
            std::filesystem::copy(sample / "resources", folder_ / "resources",
                                  std::filesystem::copy_options::recursive);
        engine::EngineOptions options =
            testsupport::EngineOptionsIn(folder_, testsupport::ClockAt(&realtime_));
        options.applicationFolder = from == ResourcesFrom::Copy ? folder_.Path() : sample;
        engine_ = std::make_unique<engine::Engine>(options);
    }
    // The engine goes first: its end drops the panel registry and the panels with it
    // (engine::SingletonResets), while the console is still captured.
    ~UiTestEnv() { engine_.reset(); }

    engine::Engine& Engine() { return *engine_; }
    engine::RecordingSink& Console() { return capture_.Sink(); }
    // How many console entries so far contain `text`.
    int Logged(std::string_view text) {
        int count = 0;
        for (const std::string& message : Console().AllMessages())
            if (message.find(text) != std::string::npos) ++count;
        return count;
    }
    const testsupport::TempFolder& Folder() const { return folder_; }

    void Tick(double dt = kFrame) {
        realtime_ += dt;
        engine_->Tick(dt);
    }
    void Frames(int count, double dt = kFrame) {
        for (int i = 0; i < count; ++i) Tick(dt);
    }

    // Writes resources/MainPackageRes/Prefabs/<name>.json of the copy.
    void WriteTemplate(std::string_view name, std::string_view json) const {
        const std::filesystem::path file =
            folder_ / "resources" / "MainPackageRes" / "Prefabs" / (std::string(name) + ".json");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << json;
    }
    void RemoveTemplate(std::string_view name) const {
        std::filesystem::remove(folder_ / "resources" / "MainPackageRes" / "Prefabs" /
                                (std::string(name) + ".json"));
    }

    // The UI root made from the real template as InitRoot makes it, without showing the version
    // screen; its first frame has not run yet.
    UIRoot& MakeRoot() {
        std::string problem;
        engine::Ref<engine::ViewTemplate> view =
            engine::Resources::TryLoad<engine::ViewTemplate>(UIRoot::RootTemplatePath, &problem);
        if (!view) throw std::runtime_error("the UI root template does not load: " + problem);
        engine::SceneObject* copy = engine::Instantiate(*view);
        if (copy == nullptr) throw std::runtime_error("the UI root template does not instantiate");
        UIRoot& root = copy->AddComponent<UIRoot>();
        copy->SetName("UIRoot");
        return root;
    }

    // Frames until the root's toast pool and lock screen have loaded.
    void LoadCommonTemplates(UIRoot& root) {
        for (int i = 0; i < 10 && (root.TipsPool().size() < 10 || !root.LockScreenObject()); ++i)
            Tick();
    }

private:
    engine::ScopedConsoleCapture capture_;
    testsupport::TempFolder folder_;
    double realtime_ = 0.0;
    std::unique_ptr<engine::Engine> engine_;
};

// A view template with only a layout rect at its root, named as the panel.
inline std::string PlainViewJson(std::string_view name) {
    return std::string(R"({"name": ")") + std::string(name) +
           R"(", "transform": {"type": "LayoutRect", "fields": {"sizeDelta": [400, 300]}}})";
}

// A tap at the centre of `target`'s layout rect, as a finger would make it: down in one frame, up
// in the next, each seen through the UI camera; one more frame lets the gesture listener turn the
// release into a click.
inline void TapCentre(UiTestEnv& env, engine::InputDriver& input,
                      const engine::SceneObject& target) {
    const auto* rect = target.GetComponent<engine::LayoutRect>();
    ASSERT_NE(rect, nullptr) << target.Name() << " has no layout rect";
    const auto corners = rect->WorldCorners();
    const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    const engine::Vector3 screen = UIRoot::Instance()->UICamera()->WorldToScreen(centre);
    input.Press({screen.x, screen.y});
    env.Tick();
    input.Release();
    env.Tick();
    env.Tick();
}

}  // namespace uitest
