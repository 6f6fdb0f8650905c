#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "boot/appdownload/ProgressSink.h"
#include "foundation/utility/Singleton.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/panel/APanelBase.h"

// The launcher's start-up screen ("uiview_version"): the application and resource versions, a
// status line, the download progress line and bar, a clear-cache button and a start button.
//
// It is the first panel shown, and each show starts a new boot sequence without waiting for it.
// From then on the screen only listens: the boot steps reach it through the event bus (its
// handlers are registered at every show and removed at every close), and the application
// download through Report. A film panel: showing it closes nothing and the registry never
// pause-hides it. Widgets the view lacks stay empty and are skipped. One screen for the process
// (Instance()). Main thread only.
class VersionView : public APanelBase, public ProgressSink {
public:
    // The start label's source text.
    static constexpr const char* StartText = "点击任意位置开始";
    // The progress line's text: current/total files, then current/total sizes.
    static constexpr int ProgressTextId = 80;
    // Sent by the resource download with the file counts and byte counts so far.
    static constexpr const char* DownloadProgressEvent = "OnDownloadProgressCallback";

    // Starts one boot sequence and hands back its task.
    using BootStarter = std::function<tasks::Task<void>()>;

    VersionView();

    static VersionView& Instance() { return Singleton<VersionView>::Instance(); }

    engine::Ref<engine::TextGraphic> tx_progress;
    engine::Ref<engine::TextGraphic> tx_version;
    engine::Ref<engine::TextGraphic> tx_start;
    engine::Ref<engine::TextGraphic> tx_message;
    engine::Ref<engine::Slider> progress;
    engine::Ref<engine::SceneObject> btn_clear;
    engine::Ref<engine::SceneObject> btn_start;

    using APanelBase::Refresh;

    void Init() override;
    // Hides the start button, starts the boot sequence without waiting for it and writes the
    // start label.
    void Refresh() override;
    void AddEventListener() override;
    void RemoveEventListener() override;
    // The clear button asks whether to clear the cache; every other object does nothing.
    void OnClick(engine::SceneObject* obj, engine::PointerEvent* eventData) override;
    // Sets the progress bar.
    void Report(float value) override;

    // How a show starts the boot sequence: by default Boot::Instance()->OnStart(), and nothing
    // while there is no boot object. Empty restores the default.
    static void SetBootStarter(BootStarter starter);

private:
    void SetVersion(const std::string& version, const std::string& resVersion);
    void SetMessage(const std::string& message);
    void OnStartUpdate();
    void OnEndUpdate();
    void OnDownloadProgressCallback(int totalDownloadCount, int currentDownloadCount,
                                    std::int64_t totalDownloadBytes,
                                    std::int64_t currentDownloadBytes);
    void OnLanguageChanged();
    void TryClear();

    void StartBoot();
    // Calls `visit(event, handler)` for each handler the screen registers on the event bus.
    template <class Visit>
    void ForEachHandler(Visit&& visit);

    // True while the seven handlers are registered.
    bool listening_ = false;
};
