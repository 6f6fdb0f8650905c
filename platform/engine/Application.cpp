/*
 * Reads and writes the application's facts in one ApplicationState, which State() looks up anew on
 * each call. While an engine runs, that is the engine's own set; otherwise it is a fallback built
 * from the working directory and environment. Settings are plain stored values that other code
 * acts on, such as Engine::Run for the frame rate and the quit flag. InternetReachability asks the
 * host afresh instead.
 */
#include "platform/engine/Application.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <cstdlib>

#include "platform/engine/Engine.h"

namespace engine {

std::string_view AppPlatformName(AppPlatform platform) {
    switch (platform) {
        case AppPlatform::WindowsEditor:
            return "WindowsEditor";
        case AppPlatform::Windows:
            return "Windows";
        case AppPlatform::MacOSEditor:
            return "MacOSEditor";
        case AppPlatform::MacOS:
            return "MacOS";
        case AppPlatform::LinuxEditor:
            return "LinuxEditor";
        case AppPlatform::Linux:
            return "Linux";
        case AppPlatform::Android:
            return "Android";
        case AppPlatform::IOS:
            return "IOS";
        case AppPlatform::WebGL:
            return "WebGL";
    }
    return "Unknown";
}

std::filesystem::path Application::DefaultPersistentDataFolder() {
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME empty and HOME=/home/me
    // the result is /home/me/.local/share/gameclient.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "gameclient";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "gameclient";
    // The last resort depends on the working directory at the time of the call.
    return std::filesystem::current_path() / ".gameclient";
}

namespace {
// The values while no engine runs: those an engine made with default options would have.
struct NoEngineApplication {
    ApplicationState state = [] {
        ApplicationState s;
        s.applicationFolder = std::filesystem::current_path();
        s.persistentDataFolder = Application::DefaultPersistentDataFolder();
        // Both folders derive from applicationFolder, so it must be filled in first.
        s.packagedFilesFolder = s.applicationFolder / "packaged";
        s.resourcesFolder = s.applicationFolder / "resources";
        return s;
    }();
};
}  // namespace

ApplicationState& Application::State() {
    // Values set before an engine exists do not carry over: the engine fills its state from its
    // own options and defaults.
    if (Engine* e = Engine::Current()) return e->App();
    return Engine::StateOrFallback<NoEngineApplication>().state;
}

AppPlatform Application::Platform() {
    return State().platform;
}
void Application::SetPlatform(AppPlatform platform) {
    State().platform = platform;
}
bool Application::IsMobilePlatform() {
    const auto p = Platform();
    return p == AppPlatform::Android || p == AppPlatform::IOS;
}
const std::string& Application::ProductName() {
    return State().productName;
}
const std::string& Application::CompanyName() {
    return State().companyName;
}
const std::string& Application::Identifier() {
    return State().identifier;
}
std::string_view Application::EngineVersion() {
    return "gameclient engine 1.0";
}

Application::Reachability Application::InternetReachability() {
    std::error_code error;
    // Passing the error code turns a missing directory into an empty loop, and so into
    // NotReachable, instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
        if (entry.path().filename() == "lo") continue;
        std::ifstream state(entry.path() / "operstate");
        std::string word;
        // A file that cannot be read fails the extraction, so its interface is skipped like one
        // that is down.
        if (state >> word && word == "up") return Reachability::ViaLocalAreaNetwork;
    }
    return Reachability::NotReachable;
}

const std::string& Application::Version() {
    return State().version;
}
void Application::SetVersion(std::string version) {
    State().version = std::move(version);
}
const std::filesystem::path& Application::ApplicationPath() {
    return State().applicationFolder;
}
const std::filesystem::path& Application::PersistentDataPath() {
    return State().persistentDataFolder;
}
const std::filesystem::path& Application::PackagedFilesPath() {
    return State().packagedFilesFolder;
}
const std::filesystem::path& Application::ResourcesPath() {
    return State().resourcesFolder;
}
SystemLanguage Application::Language() {
    return State().language;
}
void Application::SetLanguage(SystemLanguage language) {
    State().language = language;
}
void Application::Quit() {
    // Engine::Run tests this flag after Tick, so the current frame's remaining passes still run.
    State().quitRequested = true;
}
bool Application::IsQuitRequested() {
    return State().quitRequested;
}

void Application::OpenURL(std::string_view url) {
    ApplicationState& s = State();
    // Recorded before the hook runs, so the hook already finds the address in OpenedUrls. The
    // reference it receives points into that list and must be copied to be kept.
    s.openedUrls.emplace_back(url);
    if (s.openUrlHook) s.openUrlHook(s.openedUrls.back());
}
const std::vector<std::string>& Application::OpenedUrls() {
    return State().openedUrls;
}
void Application::SetOpenUrlHook(std::function<void(const std::string&)> hook) {
    State().openUrlHook = std::move(hook);
}

int Application::TargetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    // Engine::Run reads this after each Tick, so a change already applies to the current frame: 50
    // makes it last at least 20 ms.
    State().targetFrameRate = fps;
}
int Application::VSyncCount() {
    return State().vSyncCount;
}
void Application::SetVSyncCount(int count) {
    State().vSyncCount = count;
}
bool Application::RunInBackground() {
    return State().runInBackground;
}
void Application::SetRunInBackground(bool run) {
    State().runInBackground = run;
}
int Application::SleepTimeout() {
    return State().sleepTimeout;
}
void Application::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
}

}  // namespace engine
