#pragma once

// The package step over a real package built by the package builder into a temporary application
// folder, a resource host on 127.0.0.1 that serves the package's host layout file by file (so a
// test can make any file fail), the real message box and language table, and the engine's manual
// clock.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "boot/boot/Boot.h"
#include "boot/config/ConfigHelper.h"
#include "boot/language/LanguageConfig.h"
#include "boot/language/LanguageExtention.h"
#include "boot/packages/PackageHelper.h"
#include "boot/packages/services/BuiltinFileHelper.h"
#include "boot/versiongate/GameVersionHelper.h"
#include "foundation/event/EventMgr.h"
#include "platform/engine/Application.h"
#include "platform/packages/PackageManager.h"
#include "platform/packages/format/Signature.h"
#include "platform/resources/Assets.h"
#include "platform/resources/SettingsAsset.h"
#include "tests/boot/language/PackagedLanguageTable.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/alter/MessageBoxDriver.h"
#include "tests/ui/panel/UiTestEnv.h"
#include "tools/package-builder/PackageBuild.h"
#include "ui/gesture/EventTriggerListener.h"

namespace bootpackages {

namespace fs = std::filesystem;
using testsupport::Reply;

// A bundle of the test package: its name, whether it ships with the application, and its files
// (path under the source folder -> content).
struct SourceBundle {
    std::string name;
    bool builtin = false;
    std::map<std::string, std::string> files;
};

class BootPackagesFixture : public ::testing::Test {
public:
    BootPackagesFixture() {
        env.MakeRoot();
        env.Frames(3);
        config->PlayMode = PlayModeType::Offline;
        config->LanguageType = LanguageType::LT_SimplifiedChinese;
        SetCurrentBootConfig(config);
        boottest::UsePackagedLanguageTable();
        ConfigHelper::SetValue("HostServerIP", server.Url("/"));
        testsupport::WriteFile(Packaged() / "PackagePublicKey.txt",
                               packages::FormatKey(keys.publicKey, "test key"));
    }
    ~BootPackagesFixture() override {
        SetCurrentBootConfig(nullptr);
        SetCurrentLanguageConfig(nullptr);
    }

    fs::path App() const { return env.Folder().Path(); }
    fs::path Packaged() const { return engine::Application::PackagedFilesPath(); }
    fs::path Cache() const {
        return engine::Application::PersistentDataPath() / "Sandbox" / "Main";
    }
    // The package version's folder on the host, as the run modes address it on this platform.
    static std::string HostFolder(const std::string& version, const std::string& package = "Main") {
        return "/PC/" + package + "/" + version;
    }

    // Host play: the server's configuration names the resource version of each package, as the
    // version gate would have fetched it.
    void UseHost(const std::map<std::string, std::string>& resourceVersions = {{"Main", "1.0.0"}}) {
        config->PlayMode = PlayModeType::HostPlay;
        std::string text;
        for (const auto& [package, version] : resourceVersions)
            text += "PC" + package + "Version=" + version + "\n";
        server.Route("/config.txt", Reply::Text(text));
        auto fetch = GameVersionHelper::GetServerVersion(server.Url("/"));
        PumpUntil([&] { return fetch.IsDone(); });
        ASSERT_NE(fetch.Result(), nullptr);
    }

    // Builds package "Main" at `version` from `bundles`: the shipped bundles into the application
    // folder, everything into the host folder, which the server then serves file by file.
    packagebuilder::BuildResult Build(const std::string& version,
                                      const std::vector<SourceBundle>& bundles,
                                      const std::string& package = "Main") {
        const fs::path source = sources / package / version;
        nlohmann::json description = {{"package", package}, {"version", version}};
        nlohmann::json list = nlohmann::json::array();
        for (const SourceBundle& bundle : bundles) {
            nlohmann::json assets = nlohmann::json::array();
            for (const auto& [path, content] : bundle.files) {
                testsupport::WriteFile(source / path, content);
                assets.push_back(path);
            }
            list.push_back(
                {{"name", bundle.name}, {"builtin", bundle.builtin}, {"assets", assets}});
        }
        description["bundles"] = list;
        testsupport::WriteFile(source / "package.json", description.dump(2));
        packagebuilder::BuildOptions options;
        options.source = source;
        options.out = hostRoot / ("PC/" + package + "/" + version);
        options.key = keys.privateKey;
        options.app = App();
        auto result = packagebuilder::BuildPackage(options);
        BuiltinFileHelper::Clear();
        engine::Resources::UnloadAll();
        for (const auto& entry : fs::directory_iterator(options.out)) {
            const std::string path =
                HostFolder(version, package) + "/" + entry.path().filename().string();
            const fs::path file = entry.path();
            server.Route(path, [this, path, file](const testsupport::RecordedRequest&) {
                if (failing.count(path) || failing.count("*")) return Reply::Status(500);
                return Reply::Text(testsupport::ReadFile(file));
            });
        }
        return result;
    }

    // Three plain bundles that do not ship with the application, one file each.
    packagebuilder::BuildResult BuildThreeRemoteBundles(const std::string& package = "Main") {
        return Build("1.0.0",
                     {
                         {"a", false, {{"Assets/" + package + "/A.txt", "aaa"}}},
                         {"b", false, {{"Assets/" + package + "/B.txt", std::string(5000, 'b')}}},
                         {"c", false, {{"Assets/" + package + "/C.txt", "ccccc"}}},
                     },
                     package);
    }

    int Logged(std::string_view text) const { return env.Logged(text); }

    static AlterView& box() { return AlterView::Instance(); }
    using Shown = uitest::BoxTexts;
    static Shown Texts() { return uitest::BoxShows(); }
    void Tap(const char* button) { uitest::TapBoxButton(env, input, button); }

    // Runs frames, letting the network threads on, until `done` holds.
    void PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            env.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
        env.Frames(2);  // a box's template loads and shows
    }
    template <typename T>
    void Finish(tasks::Task<T>& task) {
        PumpUntil([&] { return task.IsDone(); });
    }

    mutable uitest::UiTestEnv env;
    engine::InputDriver input;
    testsupport::LocalHttpServer server;
    testsupport::TempFolder sources;
    testsupport::TempFolder hostRoot;
    packages::KeyPair keys = packages::GenerateKeyPair();
    std::shared_ptr<BootConfig> config = std::make_shared<BootConfig>();
    std::set<std::string> failing;  // host paths that answer 500 ("*": every one)
};

// Records the bus events of the package step and the download, in order, as "name" or
// "name:arguments".
class EventLog {
public:
    EventLog() {
        Watch("AssetsProgressStart", Action<>([this] { Add("AssetsProgressStart"); }, "Start"));
        Watch("AssetsProgressEnd", Action<>([this] { Add("AssetsProgressEnd"); }, "End"));
        Watch("AssetsDownloadFailed", Action<>([this] { Add("AssetsDownloadFailed"); }, "Failed"));
        Watch("AppVersion", Action<std::string, std::string>(
                                [this](const std::string& app, const std::string& res) {
                                    Add("AppVersion:" + app + "," + res);
                                },
                                "AppVersion"));
        Watch("BootMessage",
              Action<std::string>([this](const std::string& text) { Add("BootMessage:" + text); },
                                  "BootMessage"));
        Watch(
            "OnStartDownloadFileCallback",
            Action<std::string, std::int64_t>(
                [this](const std::string& file, std::int64_t size) {
                    Add("StartFile:" + file.substr(0, file.find('_')) + "," + std::to_string(size));
                },
                "StartFile"));
        Watch("OnDownloadProgressCallback",
              Action<int, int, std::int64_t, std::int64_t>(
                  [this](int totalCount, int count, std::int64_t totalBytes, std::int64_t bytes) {
                      progress.push_back({totalCount, count, totalBytes, bytes});
                      if (lines.empty() || lines.back() != "Progress") Add("Progress");
                  },
                  "Progress"));
        Watch("OnDownLoadErrorCallback", Action<std::string, std::string>(
                                             [this](const std::string& file, const std::string&) {
                                                 Add("Error:" + file.substr(0, file.find('_')));
                                             },
                                             "Error"));
        Watch("OnDownloadOverCallback",
              Action<bool>([this](bool ok) { Add(ok ? "Over:true" : "Over:false"); }, "Over"));
    }
    ~EventLog() {
        for (auto& remove : removers_) remove();
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    struct Progress {
        int totalCount, count;
        std::int64_t totalBytes, bytes;
    };
    std::vector<std::string> lines;
    std::vector<Progress> progress;

    // The lines that begin with `prefix`.
    std::vector<std::string> Only(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

private:
    template <class... A>
    using Action = EventDispatcher::Action<A...>;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    template <class... A>
    void Watch(const char* name, Action<A...> handler) {
        EXPECT_TRUE(EventMgr::AddEventListener(name, handler));
        removers_.push_back([name, handler] { EventMgr::RemoveEventListener(name, handler); });
    }
    std::vector<std::function<void()>> removers_;
};

}  // namespace bootpackages
