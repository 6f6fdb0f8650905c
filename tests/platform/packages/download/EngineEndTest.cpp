/*
 * Checks what happens to a running batch when the engine is destroyed under it. A slow host keeps
 * a 4 MiB transfer going while the engine ticks; the engine then leaves its scope, and the test
 * compares callback and byte counts over a short pause. The batch is declared outside that scope
 * so that its status can still be read afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/packages/download/BatchDownload.h"
#include "tests/platform/packages/download/PackageHost.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace packages::testing {
namespace {

TEST(DownloadEngineEndTest, EndingTheEngineStopsTheBatchWithoutCallbacks) {
    testsupport::TempFolder temp;
    testsupport::PackageHost host;
    auto item = testsupport::PackageHost::GeneratedItem(4 << 20);
    item.fileName = "large";
    item.mainUrl = host.Url("/files/large");
    item.target = temp / "cache" / "large";
    host.PutGenerated("/files/large", item.size);
    testsupport::HostBehaviour trickle;
    trickle.pieceDelaySeconds = 0.01;
    host.SetBehaviour(trickle);

    int calls = 0;
    BatchDownload batch({item}, DownloadSettings{});
    DownloadCallbacks callbacks;
    callbacks.onStartFile = [&](const std::string&, std::int64_t) { ++calls; };
    callbacks.onProgress = [&](int, int, std::int64_t, std::int64_t) { ++calls; };
    callbacks.onOver = [&](bool) { ++calls; };
    batch.SetCallbacks(std::move(callbacks));
    {
        engine::Engine engine(testsupport::EngineOptionsIn(temp, testsupport::kSteadyClock));
        batch.Begin();
        // Stops at 512 KiB sent, far from the end of the file, or after 100 ticks on a slow
        // machine.
        for (int i = 0; i < 100 && host.BodyBytesSent() < (512 << 10); ++i) {
            engine.Tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Without a transfer under way, the checks below would prove nothing.
        ASSERT_GT(host.BodyBytesSent(), 0);
    }
    EXPECT_EQ(batch.Status(), BatchStatus::Aborted);
    const int before = calls;
    const auto sent = host.BodyBytesSent();
    // At 10 ms a piece, a transfer still alive could send about ten pieces in this pause, well
    // over the two allowed below for what was already in flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, before);
    // The transfer stopped with the engine.
    EXPECT_LE(host.BodyBytesSent() - sent, 2 * trickle.pieceBytes);
    EXPECT_FALSE(std::filesystem::exists(item.target));
}

}  // namespace
}  // namespace packages::testing
