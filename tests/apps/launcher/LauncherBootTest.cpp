// The launcher run as a child process from boot to the hand-over, over the application folders
// the build assembles: offline, in host play against a resource host on 127.0.0.1 (first with the
// download, then with nothing to download), with the host down, and with tampered or corrupted
// package files, which must be refused before any code loads.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/apps/launcher/LauncherProcess.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"
#include "tools/resource-host/ResourceHost.h"

namespace {

namespace fs = std::filesystem;
using launchertest::LauncherRun;
using launchertest::RunLauncher;

// Must stay equal to HotfixBoot::RunningLine: the launcher is a separate process, so its printed
// text is how a test knows that the hot-update code ran.
constexpr const char* kRunning = "[HotfixBoot] hot-update code is running";

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Flips one byte in the middle of a file, keeping its size.
void Corrupt(const fs::path& file) {
    std::string bytes = testsupport::ReadFile(file);
    // On failure this leaves Corrupt only; the calling test goes on.
    ASSERT_FALSE(bytes.empty()) << file;
    // XOR with a non-zero value always changes the byte, and the unchanged size means that a size
    // check alone would not notice.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
    testsupport::WriteFile(file, bytes);
}

// The first file in `folder` whose name starts with `prefix`.
fs::path FileStarting(const fs::path& folder, const std::string& prefix) {
    // The iteration order is unspecified, so the prefix should fit one file only. An empty path
    // means that nothing matched.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return entry.path();
    return {};
}

// Each test has its own temporary folder with the application copy, the host copy and the data
// folder side by side. The runs of one test share the data folder, so a later run finds what an
// earlier one stored.
class LauncherBoot : public ::testing::Test {
public:
    void SetUp() override {
#ifndef GC_BUILT_SAMPLE_APP_DIR
        // Skipping in SetUp keeps the test body from running at all.
        GTEST_SKIP() << "the build assembles no sample application";
#endif
    }

    // A copy of an assembled application folder; `host` points its configuration at host play.
    fs::path CopyApp(const char* from, const std::string& host = {}) {
        // The tests rewrite or damage files, so they work on a copy and leave the build's own
        // folder as it was.
        const fs::path app = folder / "app";
        fs::copy(from, app, fs::copy_options::recursive);
        if (!host.empty()) {
            const fs::path config = app / "packaged" / "GameConfig.ini";
            std::string text = testsupport::ReadFile(config);
            // The first group keeps the line start and is put back by `$1`, so only a key at the
            // beginning of a line matches and the rest of that line is replaced: "PlayMode=0"
            // becomes "PlayMode=2". A key that is absent is not added.
            text = std::regex_replace(text, std::regex("(^|\n)PlayMode=[^\n]*"), "$1PlayMode=2");
            text = std::regex_replace(text, std::regex("(^|\n)HostServerIP=[^\n]*"),
                                      "$1HostServerIP=" + host);
            testsupport::WriteFile(config, text);
        }
        return app;
    }
    // A copy of the assembled host layout, served from 127.0.0.1.
    resourcehost::ResourceHost& Serve() {
        fs::copy(GC_BUILT_SAMPLE_HOST_DIR, folder / "host", fs::copy_options::recursive);
        // Held by the fixture, so the returned reference stays valid and the host can serve until
        // the test is over.
        host = std::make_unique<resourcehost::ResourceHost>(folder / "host");
        return *host;
    }
    fs::path HostVersionFolder() const {
        return folder / "host" / "PC" / "Main" / "1.0.0";
    }

    // Standard input is given no text, so with `yes` false a dialog gets its cancel answer.
    LauncherRun Run(const fs::path& app, bool yes = true) {
        std::vector<std::string> args = {"--app", app.string(), "--data",
                                         (folder / "data").string()};
        if (yes) args.push_back("--yes");
        return RunLauncher({.args = args, .env = {}, .input = std::nullopt});
    }

    // Declared before the host so that it is destroyed after it: the host goes away before the
    // files it serves.
    testsupport::TempFolder folder;
    std::unique_ptr<resourcehost::ResourceHost> host;
};

TEST_F(LauncherBoot, OfflineRegistersTheFifteenLibrariesInOrderAndHandsOver) {
    const LauncherRun run = Run(CopyApp(GC_BUILT_SAMPLE_APP_DIR));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.err, kRunning), 1);
    const std::vector<std::string> libraries = {"Runtime.Core.dll",
                                                "Runtime.System.dll",
                                                "Runtime.Extensions.dll",
                                                "Tasks.dll",
                                                "Json.dll",
                                                "EventDispatcher.dll",
                                                "Serialization.dll",
                                                "Serialization.Shared.dll",
                                                "Engine.Timeline.dll",
                                                "Engine.Core.dll",
                                                "Services.Core.dll",
                                                "Services.Analytics.dll",
                                                "Services.CrashReport.dll",
                                                "Services.SignIn.dll",
                                                "Services.Tasks.dll"};
    // Each search starts where the previous library was found, which is what checks the order; a
    // library logged too early is not found again. After the loop `at` is the last library's
    // place, so the comparison below shows that all of them came before the hot-update code ran.
    std::size_t at = 0;
    for (const std::string& library : libraries) {
        at = run.err.find("[程序集] RegisterMetadata " + library + " mode:SuperSet result:Ok", at);
        ASSERT_NE(at, std::string::npos) << library << " out of order or missing:\n" << run.err;
    }
    // This would also pass if the line were missing, as npos is the largest value; the count of 1
    // above rules that out.
    EXPECT_LT(at, run.err.find(kRunning));
    EXPECT_EQ(Count(run.out, "need to be downloaded"), 0);
}

TEST_F(LauncherBoot, HostPlayDownloadsWhatTheApplicationLacksOnceThenNothing) {
    auto& served = Serve();
    const fs::path app = CopyApp(GC_BUILT_SAMPLE_HOST_APP_DIR, served.Url());
    // The default --yes accepts the download, and the files land in the data folder that the
    // second run uses again.
    const LauncherRun first = Run(app);
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_EQ(Count(first.out, "2 files ("), 1) << first.out;
    EXPECT_EQ(Count(first.err, kRunning), 1);

    const LauncherRun second = Run(app);
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_EQ(Count(second.out, "need to be downloaded"), 0) << second.out;
    EXPECT_EQ(Count(second.err, kRunning), 1);
}

TEST_F(LauncherBoot, ACorruptedCachedFileIsDownloadedAgain) {
    auto& served = Serve();
    const fs::path app = CopyApp(GC_BUILT_SAMPLE_HOST_APP_DIR, served.Url());
    // Fills the cache; nothing below makes sense unless this run succeeds.
    ASSERT_EQ(Run(app).exitCode, 0);
    const fs::path cached = FileStarting(folder / "data" / "Sandbox" / "Main", "texts_");
    ASSERT_FALSE(cached.empty());
    Corrupt(cached);
    const LauncherRun again = Run(app);
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    // The first download was 2 files; only the damaged one is fetched again.
    EXPECT_EQ(Count(again.out, "1 files ("), 1) << again.out;
    // The cached file is read under its old path, so the repair must put the host's bytes back
    // under the same name.
    EXPECT_EQ(testsupport::ReadFile(cached),
              testsupport::ReadFile(FileStarting(HostVersionFolder(), "texts_")));
}

TEST_F(LauncherBoot, TheHostDownIsADialogWhoseCancelEndsTheLauncher) {
    // Nothing listens on the unused port, so the launcher's requests to it fail.
    const fs::path app = CopyApp(
        GC_BUILT_SAMPLE_HOST_APP_DIR,
        "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/");
    const LauncherRun run = Run(app, /*yes=*/false);
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    // The version gate's network dialog, answered with its quit button for want of a terminal.
    EXPECT_NE(run.out.find("无法获取配置信息"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("no terminal on standard input"), std::string::npos) << run.out;
    // Those log lines come from registering the libraries, so a count of 0 shows that the run
    // ended before that step.
    EXPECT_EQ(Count(run.err, "[程序集]"), 0);
}

TEST_F(LauncherBoot, ATamperedManifestIsRefusedBeforeAnyCodeLoads) {
    auto& served = Serve();
    const fs::path app = CopyApp(GC_BUILT_SAMPLE_HOST_APP_DIR, served.Url());
    const fs::path manifest = HostVersionFolder() / "Main_1.0.0.manifest";
    std::string text = testsupport::ReadFile(manifest);
    const auto at = text.find("\"version\":\"1.0.0\"");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 17 characters long, and its replacement adds one space. JSON ignores a
    // space there, so the manifest still says the same and only its bytes differ; the refusal must
    // therefore come from checking the bytes, not from reading the values.
    text.replace(at, 17, "\"version\":\"1.0.0\" ");
    testsupport::WriteFile(manifest, text);
    const LauncherRun run = Run(app);
    // The package step's dialog; its only button quits.
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    EXPECT_NE(run.err.find("signature"), std::string::npos) << run.err;
    EXPECT_EQ(Count(run.err, "[程序集]"), 0) << run.err;
    EXPECT_EQ(Count(run.err, kRunning), 0);
}

// Runs offline on the packaged copy, so no host is involved. The exit code is 3, the boot sequence
// ending by itself, where the dialog tests above get 4 because an answer ends the application.
TEST_F(LauncherBoot, ATamperedCodeModuleIsRefusedBeforeAnyCodeLoads) {
    const fs::path app = CopyApp(GC_BUILT_SAMPLE_APP_DIR);
    const fs::path codes = FileStarting(app / "packaged" / "Main", "codes_");
    ASSERT_FALSE(codes.empty());
    Corrupt(codes);
    const LauncherRun run = Run(app);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    // No library may be registered either, so the damaged file has to be noticed before the first
    // of them.
    EXPECT_EQ(Count(run.err, "[程序集]"), 0) << run.err;
    EXPECT_EQ(Count(run.err, kRunning), 0);
}

}  // namespace
