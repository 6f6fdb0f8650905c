#pragma once

#include <functional>
#include <memory>
#include <string>

#include "boot/boot/Const.h"
#include "boot/language/LanguageConfig.h"
#include "boot/settings/BootConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/tasks/Task.h"

// The component on the first scene's boot object (which also carries GameConfig): it fixes the
// process's run-time settings and starts the UI root when created, and from then on is the
// launcher's anchor: the boot settings and language table, platform and play-mode questions, the
// boot sequence and the clear-cache action. Kept across scene loads. Main thread only.
class Boot : public engine::Component {
public:
    // The size GetWidth/GetHeight give off the Windows desktop player.
    static constexpr int width = 750;
    static constexpr int height = 1334;

    Boot();

    // The boot component: set as the first step of its creation and never cleared; null before
    // (and once the component is destroyed, as every handle reads).
    static Boot* Instance() { return instance_.Get(); }
    // The boot settings (CurrentBootConfig()); null until the boot sequence has loaded them.
    static std::shared_ptr<BootConfig> Config();
    // The language table (CurrentLanguageConfig()); null until the boot sequence has loaded it.
    static std::shared_ptr<::LanguageConfig> LanguageConfig();

    // Nothing in the launcher reads it.
    static inline bool IsEnableAddressing = Const::IsEnableAddressing;
    // The screen size in pixels when the class was first used.
    static int RealWidth();
    static int RealHidth();

    static void Quit();
    // Only the Windows desktop player is a "PC"; other desktop players, editors and web builds
    // answer false to all three.
    static bool IsPC();
    static bool IsAndroid();
    static bool IsIOS();
    // False while no boot settings are loaded.
    static bool IsHostPlayMode();
    static bool IsWebGLMode();
    // 1280 x 960 on the Windows desktop player, else width x height.
    static int GetWidth();
    static int GetHeight();
    // The current language as a decimal text; "" while no boot settings are loaded.
    static std::string GetLanguageTypeStr();
    static bool IsNetLog() { return true; }
    // The current-language text; "" while no table is loaded or it has no such row.
    static std::string GetStr(int id);
    static std::string GetStr(const std::string& chineseKey);

    // The version screen's clear button: asks with the message box; on OK deletes every stored
    // setting, the asset sandbox folder and the configuration working copy, shuts the package
    // manager down and quits. Nothing outside the persistent data folder is ever deleted.
    static void TryClear();
    // What TryClear runs when the box closes (true for OK).
    static void OnClearAnswered(bool ok);
    // How the asset-package manager releases every package; it registers itself here when made.
    // Empty: there is nothing to shut down.
    static void SetAssetsShutdown(std::function<void()> shutdown);

    // The boot sequence: what the installed sequence (SetSequence) runs; with none installed a
    // warning line and nothing else.
    tasks::Task<void> OnStart();
    // Installs what OnStart runs (boot/sequence installs the launcher's eight steps); empty
    // uninstalls it.
    using Sequence = std::function<tasks::Task<void>(Boot&)>;
    static void SetSequence(Sequence sequence);
    // The boot instance's OnStart, for the dialogs that start the sequence again. The boot object
    // lives for the whole process once made; without one there is nothing to restart, and an error
    // line (with an empty task) beats a silent dead button.
    static tasks::Task<void> StartInstance();

    // Step 3's callback: a "PlayMode" value of the configuration that reads as a decimal 32-bit
    // integer (blanks around it allowed) replaces the boot settings' play mode; anything else
    // leaves it.
    void SetPlayMode();

    // On the Windows desktop player the window becomes GetWidth() x GetHeight(); elsewhere
    // nothing.
    void SetResolution();

protected:
    void OnCreate() override;

private:
    friend class BootSequence;

    // Step 1: loads the boot settings and the language table, then sets the language to English.
    // False, after an error line, when the boot settings are missing: nothing can run without
    // them.
    tasks::Task<bool> InitConfig();
    // Step 8, the hand-over: instantiates the hot-update entry template of the default package
    // as a new root object. False when it did not load (nothing is instantiated).
    tasks::Task<bool> StartGame();

    // The boot sequence's writes.
    static void SetConfig(std::shared_ptr<BootConfig> config);
    static void SetLanguageConfig(std::shared_ptr<::LanguageConfig> table);

    static engine::Ref<Boot> instance_;
};
