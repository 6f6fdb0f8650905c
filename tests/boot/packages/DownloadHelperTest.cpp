// The resource download of the package step over a package whose bundles do not ship with the
// application, served file by file from 127.0.0.1: the confirmation, the relayed events, the retry
// dialog and the quits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/packages/RunMode.h"
#include "boot/packages/download/PackageDownLoadHelper.h"
#include "foundation/utility/StringUtility.h"
#include "platform/packages/format/Manifest.h"
#include "tests/boot/packages/BootPackagesFixture.h"

namespace {

using bootpackages::BootPackagesFixture;
namespace fs = std::filesystem;
using bootpackages::EventLog;

// Plays the package step the way a user meets it: build a package, start the step, answer the
// message box and check the result, cache, events and log. A test publishes its files with Build
// before StartStep, which returns either at the open box or at the end. Tap then answers the box,
// and Finish pumps frames until the task is done. An EventLog must exist before the events it is
// to record, and the shared failing set turns chosen host files into errors while a test runs.
std::string L(const char* text) {
    return LanguageExtention::ToLocalization(text);
}

class DownloadHelperTest : public BootPackagesFixture {
protected:
    // The server configuration names a version for both packages, in lines such as
    // PCMainVersion=1.0.0. Extra is built only by the two-package test.
    DownloadHelperTest() { UseHost({{"Main", "1.0.0"}, {"Extra", "1.0.0"}}); }

    // Sums the sizes recorded in the built manifest rather than the source text lengths, so the
    // expected totals follow what the builder really produced.
    std::int64_t BytesOf(const packagebuilder::BuildResult& built) const {
        std::int64_t total = 0;
        for (const auto& bundle : built.manifest.bundles) total += bundle.size;
        return total;
    }
    // Builds the expected sentence from the same language table, so the tests hold no translated
    // wording for it. The arguments are the file count and the size as readable text.
    std::string Confirmation(int count, std::int64_t bytes) const {
        return LanguageExtention::ToLocalization(
            25, std::vector<format::FormatArg>{count, StringUtility::ToSizeStr(bytes)});
    }
    // The package step up to the confirmation (or the end when nothing is missing).
    tasks::Task<bool> StartStep() {
        auto step = PackageHelper::InitializeAssets();
        PumpUntil([&] { return step.IsDone() || box().IsOpen(); });
        return step;
    }
    // The folder need not exist before a first download, and iterating a missing folder would
    // throw, so that case counts as zero.
    int CachedBundles() const {
        int count = 0;
        if (!fs::exists(Cache())) return 0;
        for (const auto& entry : fs::directory_iterator(Cache()))
            if (entry.path().extension() == ".bundle") ++count;
        return count;
    }
};

TEST_F(DownloadHelperTest, NothingMissingAsksNothingAndSendsNothing) {
    // The bundle is marked as shipped, so it is already in the application folder and nothing is
    // left to fetch.
    Build("1.0.0", {{"texts", true, {{"Assets/Texts/Hello.txt", "hello"}}}});
    EventLog events;
    auto step = StartStep();
    ASSERT_TRUE(step.IsDone());
    EXPECT_TRUE(step.Result());
    EXPECT_FALSE(box().IsOpen());
    EXPECT_EQ(Logged("[Boot] 开始下载资源"), 0);
    EXPECT_TRUE(events.Only("Assets").empty());
    EXPECT_TRUE(events.Only("Progress").empty());
}

TEST_F(DownloadHelperTest, ConfirmedDownloadFetchesTheMissingFilesWithEventsInOrder) {
    const auto built = BuildThreeRemoteBundles();
    EventLog events;
    auto step = StartStep();
    ASSERT_TRUE(box().IsOpen());
    EXPECT_EQ(Texts(), (Shown{L("提示"), Confirmation(3, BytesOf(built)), L("下载"), L("退出")}));
    // The start line is logged by the time the box is open, before the user has agreed to
    // anything.
    EXPECT_EQ(Logged("[Boot] 开始下载资源"), 1);
    Tap("btn_sure");
    Finish(step);
    ASSERT_TRUE(step.Result());
    EXPECT_EQ(CachedBundles(), 3);

    // Reduces the log to its phases. EventLog merges only adjacent Progress entries, so StartFile
    // lines can split them: StartFile, Progress, StartFile, Progress becomes a single Progress
    // once the StartFile lines are dropped and repeats are merged.
    std::vector<std::string> order;
    for (const auto& line : events.lines)
        if (line.rfind("BootMessage", 0) != 0 && line.rfind("StartFile", 0) != 0 &&
            line.rfind("AppVersion", 0) != 0 && (order.empty() || order.back() != line))
            order.push_back(line);
    EXPECT_EQ(order, (std::vector<std::string>{"AssetsProgressStart", "Progress", "Over:true",
                                               "AssetsProgressEnd"}));
    EXPECT_EQ(events.Only("StartFile").size(), 3u);
    EXPECT_EQ(events.Only("AppVersion").back(),
              "AppVersion:" + engine::Application::Version() + ",1.0.0");
    // Only the final report is compared, since the number of intermediate ones is not fixed; it
    // must have reached both totals.
    ASSERT_FALSE(events.progress.empty());
    const auto& last = events.progress.back();
    EXPECT_EQ(last.totalCount, 3);
    EXPECT_EQ(last.count, 3);
    EXPECT_EQ(last.totalBytes, BytesOf(built));
    EXPECT_EQ(last.bytes, BytesOf(built));
    EXPECT_EQ(Logged("[Boot] 资源下载完毕"), 1);
}

TEST_F(DownloadHelperTest, ASecondStartDownloadsNothingAndAsksNothing) {
    BuildThreeRemoteBundles();
    {
        auto step = StartStep();
        Tap("btn_sure");
        Finish(step);
        ASSERT_TRUE(step.Result());
    }
    // Resets the helper and destroys the package manager to imitate a new start, so the second
    // step has to recognise the bundles from the files left in the cache.
    PackageHelper::ResetForTesting();
    packages::PackageManager::Current().Destroy();
    // Marks where the second start begins in the request list. Other requests may follow, but none
    // may be for a bundle file.
    const std::size_t fetched = server.Requests().size();
    auto again = StartStep();
    ASSERT_TRUE(again.IsDone());
    EXPECT_TRUE(again.Result());
    EXPECT_FALSE(box().IsOpen());
    for (std::size_t i = fetched; i < server.Requests().size(); ++i)
        EXPECT_EQ(server.Requests()[i].path.find(".bundle"), std::string::npos)
            << server.Requests()[i].path;
}

TEST_F(DownloadHelperTest, RefusingTheDownloadQuitsAndEndsTheStepWithFalse) {
    BuildThreeRemoteBundles();
    auto step = StartStep();
    ASSERT_TRUE(box().IsOpen());
    // Refusing here gives the step a real result, false, unlike quitting from the retry dialog,
    // which cancels it.
    Tap("btn_cancel");
    Finish(step);
    EXPECT_FALSE(step.Result());
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(CachedBundles(), 0);
}

TEST_F(DownloadHelperTest, AFailingHostOffersARetryThatSucceedsOnceTheHostIsBack) {
    const auto built = BuildThreeRemoteBundles();
    EventLog events;
    auto step = StartStep();
    // Only the bundle files fail, so the host still serves the rest. The server consults the set
    // on each request, so entries added after the routes were made take effect.
    for (const auto& bundle : built.manifest.bundles)
        failing.insert(HostFolder("1.0.0") + "/" + bundle.fileName);
    Tap("btn_sure");
    PumpUntil([&] { return box().IsOpen(); });
    EXPECT_EQ(Texts(), (Shown{L("下载错误"), L("部分文件下载失败了\n是否再次尝试？"), L("尝试"),
                              L("退出")}));
    EXPECT_EQ(events.Only("Error:").size(), 3u);
    // One try and three further tries per file.
    EXPECT_EQ(
        server.RequestsFor(HostFolder("1.0.0") + "/" + built.manifest.bundles[0].fileName).size() %
            4,
        0u);
    // The step stays pending while the retry dialog waits, so the same task can still succeed
    // below.
    EXPECT_FALSE(step.IsDone());

    // The host must recover before the tap, because the tap starts the new try.
    failing.clear();
    Tap("btn_sure");
    Finish(step);
    EXPECT_TRUE(step.Result());
    EXPECT_EQ(CachedBundles(), 3);
    // Each try announces its start, but the failed one sends no end: two starts and one end.
    EXPECT_EQ(events.Only("AssetsProgressStart").size(), 2u);
    EXPECT_EQ(events.Only("AssetsProgressEnd").size(), 1u);
}

TEST_F(DownloadHelperTest, QuittingFromTheRetryDialogQuitsWithoutAResult) {
    const auto built = BuildThreeRemoteBundles();
    // These entries can be made before the step starts, because the confirmation does not depend
    // on fetching any bundle file.
    for (const auto& bundle : built.manifest.bundles)
        failing.insert(HostFolder("1.0.0") + "/" + bundle.fileName);
    auto step = StartStep();
    Tap("btn_sure");  // download
    PumpUntil([&] { return box().IsOpen(); });
    EXPECT_EQ(Texts().title, L("下载错误"));
    Tap("btn_cancel");
    env.Frames(5);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // No result: the step ends cancelled, which the sequence's fire-and-forget does not log.
    EXPECT_TRUE(step.IsCancelled());
}

TEST_F(DownloadHelperTest, TwoPackagesShareOneConfirmationOfTheirSummedTotals) {
    const auto main = BuildThreeRemoteBundles("Main");
    const auto extra = BuildThreeRemoteBundles("Extra");
    auto& manager = packages::PackageManager::Current();
    // This test calls the download directly instead of going through InitializeAssets, so it has
    // to prepare the manager and both packages itself.
    manager.Initialize();
    for (const std::string name : {"Main", "Extra"}) {
        const auto package = manager.CreatePackage(name);
        // The three operations are awaited in turn: the package is initialised, then its version
        // is requested, and that version is what the manifest update needs.
        const auto init = package->InitializeAsync(HostPlayRunMode().GetInitializeParameters(name));
        PumpUntil([&] { return init->IsDone(); });
        const auto version = package->RequestPackageVersionAsync();
        PumpUntil([&] { return version->IsDone(); });
        const auto update = package->UpdatePackageManifestAsync(version->PackageVersion());
        PumpUntil([&] { return update->IsDone(); });
        ASSERT_EQ(update->Status(), packages::OperationStatus::Succeeded) << name;
        // Adds the package by hand to the helper's list of names, so that both take part in the
        // download below.
        PackageHelper::_names.push_back(name);
    }
    EventLog events;
    auto download = PackageDownLoadHelper::TryDownLoadResource();
    PumpUntil([&] { return box().IsOpen(); });
    // Three bundles from each package give a count of 6, and the byte totals are added in the same
    // way.
    EXPECT_EQ(Texts().content, Confirmation(6, BytesOf(main) + BytesOf(extra)));
    Tap("btn_sure");
    Finish(download);
    EXPECT_TRUE(download.Result());
    // Here the two starts come from two packages, not from a retry, so each has a matching end.
    EXPECT_EQ(events.Only("AssetsProgressStart").size(), 2u);
    EXPECT_EQ(events.Only("AssetsProgressEnd").size(), 2u);
    EXPECT_EQ(Logged("[Boot] 开始下载资源"), 2);
}

}  // namespace
