#pragma once

#include <memory>
#include <optional>
#include <string>

#include "boot/settings/BootConfig.h"
#include "boot/settings/PlayModeType.h"
#include "platform/engine/Application.h"
#include "platform/packages/InitializeParameters.h"
#include "platform/packages/Package.h"
#include "platform/tasks/Task.h"

// Turns a play mode into the package manager's initialisation parameters for one package.
class ARunMode {
public:
    virtual ~ARunMode() = default;
    // New services on every call; also writes the mode's warning line.
    virtual packages::InitializeParameters GetInitializeParameters(
        const std::string& packageName) = 0;
};

// Everything from the application's packaged files.
class OfflineRunMode final : public ARunMode {
public:
    packages::InitializeParameters GetInitializeParameters(const std::string& packageName) override;
};

// Shipped files from the application, the rest from the cache or the resource host.
class HostPlayRunMode final : public ARunMode {
public:
    packages::InitializeParameters GetInitializeParameters(const std::string& packageName) override;
};

// As host play, with the mini-game host's file cache asked first.
class WebGlRunMode final : public ARunMode {
public:
    packages::InitializeParameters GetInitializeParameters(const std::string& packageName) override;
};

class RunMode {
public:
    RunMode() = delete;

    // Initialises `packages` for the play mode of `config`: true when that succeeded. A play mode
    // without a run mode ends the task with an engine::Exception after the logger's error line.
    static tasks::Task<bool> InitializeAsync(std::shared_ptr<packages::Package> packages,
                                             std::shared_ptr<BootConfig> config);

    // The configured host address without its last "/", the platform folder, the package name,
    // "/" and the version (nothing for none): B/Android/Main/1.0.5 for "Main" at 1.0.5 on
    // Android.
    static std::string GetDefaultHostServer(const std::string& packageName,
                                            const std::optional<std::string>& version);

    // The persistent data folder on iOS, Android and web players; the packaged files elsewhere.
    static std::string GetGameConfigPath();
    static engine::AppPlatform GetRuntimePlatform();

private:
    static std::unique_ptr<ARunMode> GetRunMode(PlayModeType playMode);
};
