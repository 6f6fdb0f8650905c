#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AppPlatform {
    WindowsEditor,
    Windows,
    MacOSEditor,
    MacOS,
    LinuxEditor,
    Linux,
    Android,
    IOS,
    WebGL,
};

std::string_view AppPlatformName(AppPlatform platform);

enum class SystemLanguage {
    Unknown,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    English,
    French,
    German,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
};

// Facts and plain settings of the running application; one set per engine.
struct ApplicationState {
    AppPlatform platform = AppPlatform::Linux;
    std::string version = "1.0.0";
    std::filesystem::path applicationFolder;
    std::filesystem::path persistentDataFolder;
    std::filesystem::path packagedFilesFolder;
    std::filesystem::path resourcesFolder;
    SystemLanguage language = SystemLanguage::English;
    std::string productName = "gameclient";
    std::string companyName = "gameclient";
    std::string identifier = "org.gameclient.app";
    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    std::function<void(const std::string&)> openUrlHook;
    int targetFrameRate = 60;
    int vSyncCount = 0;
    bool runInBackground = false;
    int sleepTimeout = -2;
};

// The running engine's application facts. With no engine they read a default set in the no-engine
// state (Engine::StateOrFallback), as an engine made with default options would have them.
class Application {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2;

    static AppPlatform Platform();
    static void SetPlatform(AppPlatform platform);
    // Running inside an editor: never, for this engine.
    static bool IsEditor() { return false; }
    static bool IsMobilePlatform();

    static const std::string& Version();
    static void SetVersion(std::string version);

    // What ships with the application: resources/ and packaged/ below it.
    static const std::filesystem::path& ApplicationPath();
    // Where the application may write; kept across runs.
    static const std::filesystem::path& PersistentDataPath();
    static const std::filesystem::path& PackagedFilesPath();
    static const std::filesystem::path& ResourcesPath();

    static const std::string& ProductName();
    static const std::string& CompanyName();
    // The application's identifier (package name).
    static const std::string& Identifier();
    // The engine's name and version, for about boxes and reports.
    static std::string_view EngineVersion();

    enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };
    // Whether the network can be reached, from the host's interfaces: a wired or wireless
    // interface (other than loopback) that is up counts as the local-area network.
    static Reachability InternetReachability();

    static SystemLanguage Language();
    static void SetLanguage(SystemLanguage language);

    // Asks the run loop to stop after the current frame.
    static void Quit();
    static bool IsQuitRequested();

    // There is no browser here: the address is recorded (OpenedUrls) and passed to the hook, if
    // set.
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& OpenedUrls();
    static void SetOpenUrlHook(std::function<void(const std::string&)> hook);

    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);  // zero or negative: as fast as possible
    static int VSyncCount();
    static void SetVSyncCount(int count);
    static bool RunInBackground();
    static void SetRunInBackground(bool run);
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);

    // The default persistent folder: $XDG_DATA_HOME/gameclient, else ~/.local/share/gameclient.
    static std::filesystem::path DefaultPersistentDataFolder();

    // The state the accessors read: the current engine's, or the process default.
    static ApplicationState& State();
};

}  // namespace engine
