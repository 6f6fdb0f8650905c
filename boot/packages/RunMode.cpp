/*
 * Picks the initialisation parameters that fit the configured play mode, initialises one package
 * with them and reports whether that succeeded. InitializeAsync checks its arguments, gets a mode
 * object from GetRunMode and hands that object's parameters to the package. The modes start from
 * the same base parameters; host and web play add query services and a remote service. The remote
 * address comes from GetDefaultHostServer, which joins host, platform folder, package name and the
 * resource version known at that moment.
 */
#include "boot/packages/RunMode.h"

#include "boot/config/ConfigHelper.h"
#include "boot/packages/services/FileStreamDecryption.h"
#include "boot/packages/services/GameQueryServices.h"
#include "boot/packages/services/RemoteServices.h"
#include "boot/packages/services/WechatQueryServices.h"
#include "boot/versiongate/GameVersionHelper.h"
#include "foundation/logger/Debuger.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"

namespace {

// Text for error lines and exceptions. The switch has no default, so a value that matches none of
// the cases falls out of it and is given as its number.
std::string PlayModeName(PlayModeType mode) {
    switch (mode) {
        case PlayModeType::EditorSimulate:
            return "EditorSimulate";
        case PlayModeType::Offline:
            return "Offline";
        case PlayModeType::HostPlay:
            return "HostPlay";
        case PlayModeType::WebPlay:
            return "WebPlay";
    }
    return std::to_string(static_cast<std::int32_t>(mode));
}

// The parameters every mode shares: the decryption service, and cached files checked at the
// manager's strictest level before use.
packages::InitializeParameters BaseParameters(packages::PlayMode mode) {
    packages::InitializeParameters parameters;
    parameters.playMode = mode;
    parameters.decryptionServices = std::make_shared<FileStreamDecryption>();
    parameters.cacheVerifyLevel = packages::CacheVerifyLevel::SizeAndCrc;
    return parameters;
}

// Both constructor arguments get the same address. The version is looked up by package name on
// each call, so the address follows whatever GetResVersion gives at the time the parameters are
// built.
std::shared_ptr<RemoteServices> RemoteFor(const std::string& packageName) {
    const std::string address =
        RunMode::GetDefaultHostServer(packageName, GameVersionHelper::GetResVersion(packageName));
    return std::make_shared<RemoteServices>(address, address);
}

}  // namespace

// The package name is ignored because no remote address is built; the query and remote services
// stay as the parameters' defaults.
packages::InitializeParameters OfflineRunMode::GetInitializeParameters(const std::string&) {
    engine::Console::Warning("[运行模式] 当前离线资源模式!");
    return BaseParameters(packages::PlayMode::Offline);
}

packages::InitializeParameters HostPlayRunMode::GetInitializeParameters(
    const std::string& packageName) {
    engine::Console::Warning("[运行模式] 当前在线资源模式!");
    packages::InitializeParameters parameters = BaseParameters(packages::PlayMode::Host);
    parameters.buildinQueryServices = std::make_shared<GameQueryServices>();
    parameters.remoteServices = RemoteFor(packageName);
    return parameters;
}

packages::InitializeParameters WebGlRunMode::GetInitializeParameters(
    const std::string& packageName) {
    engine::Console::Warning("[运行模式] 当前WebGL模式!");
    packages::InitializeParameters parameters = BaseParameters(packages::PlayMode::Web);
    parameters.buildinQueryServices = std::make_shared<GameQueryServices>();
    parameters.remoteServices = RemoteFor(packageName);
    parameters.miniGameQueryServices = std::make_shared<WechatQueryServices>();
    return parameters;
}

// EditorSimulate has no case here, so it takes the default branch like an unknown value: an error
// line and a null result, which InitializeAsync turns into an exception. The caller owns the
// returned object.
std::unique_ptr<ARunMode> RunMode::GetRunMode(PlayModeType playMode) {
    switch (playMode) {
        case PlayModeType::Offline:
            return std::make_unique<OfflineRunMode>();
        case PlayModeType::HostPlay:
            return std::make_unique<HostPlayRunMode>();
        case PlayModeType::WebPlay:
            return std::make_unique<WebGlRunMode>();
        default:
            Debuger::LogError("不存在的运行模式：" + PlayModeName(playMode));
            return nullptr;
    }
}

// Both pointers are taken by value, so the coroutine keeps the package and the settings alive
// while it is suspended.
tasks::Task<bool> RunMode::InitializeAsync(std::shared_ptr<packages::Package> packages,
                                           std::shared_ptr<BootConfig> config) {
    if (!packages) throw engine::ArgumentError("RunMode.InitializeAsync: no package given");
    if (!config) throw engine::ArgumentError("RunMode.InitializeAsync: no boot settings loaded");
    const std::unique_ptr<ARunMode> mode = GetRunMode(config->PlayMode);
    if (!mode)
        throw engine::Exception("RunMode.InitializeAsync: the play mode " +
                                PlayModeName(config->PlayMode) + " has no run mode");
    const auto operation =
        packages->InitializeAsync(mode->GetInitializeParameters(packages->Name()));
    // The status is read only after this wait; a final status other than Succeeded gives false,
    // whereas a null argument or an unsupported mode throws.
    co_await operation;
    co_return operation->Status() == packages::OperationStatus::Succeeded;
}

std::string RunMode::GetDefaultHostServer(const std::string& packageName,
                                          const std::optional<std::string>& version) {
    std::string address = ConfigHelper::GetHostServerIP();
    // Each platform folder below brings its own leading "/", so "B" and "B/" both become
    // "B/PC/Main/1.0.5". One "/" at most is removed. The empty test must come first because back()
    // on an empty string is undefined.
    if (!address.empty() && address.back() == '/') address.pop_back();
    switch (engine::Application::Platform()) {
        case engine::AppPlatform::Android:
            address += "/Android/";
            break;
        case engine::AppPlatform::IOS:
            address += "/iOS/";
            break;
        case engine::AppPlatform::WebGL:
            address += "/WebGL/";
            break;
        // Platforms without a case of their own share the PC folder.
        default:
            address += "/PC/";
            break;
    }
    address += packageName;
    address += "/";
    // Without a version the address ends in the package name and "/", for example "B/PC/Main/".
    if (version) address += *version;
    return address;
}

std::string RunMode::GetGameConfigPath() {
    switch (engine::Application::Platform()) {
        case engine::AppPlatform::IOS:
        case engine::AppPlatform::Android:
        case engine::AppPlatform::WebGL:
            return engine::Application::PersistentDataPath().string();
        default:
            return engine::Application::PackagedFilesPath().string();
    }
}

engine::AppPlatform RunMode::GetRuntimePlatform() {
    return engine::Application::Platform();
}
