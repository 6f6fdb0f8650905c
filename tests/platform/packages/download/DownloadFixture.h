/*
 * Gives the download tests a shared fixture: a local host that serves files, a temporary cache,
 * hand-stepped frames and a record of callbacks. A test stores a file with Hosted or
 * HostedGenerated, which also returns the matching item, builds a batch from it, hooks it up with
 * Listen and drives it with Run. Run steps the frames, and the callbacks append to `heard`, which
 * the test then inspects. The callbacks write into the fixture, so a batch must not outlive it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/packages/download/BatchDownload.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/platform/packages/download/PackageHost.h"
#include "tests/support/Pump.h"
#include "tests/support/TempFolder.h"

namespace packages::testing {

// What a batch told its callbacks, with the frame each arrived in.
struct Heard {
    struct Progress {
        int frame;
        int totalCount;
        int currentCount;
        std::int64_t totalBytes;
        std::int64_t currentBytes;
    };
    std::vector<std::string> order;  // "start:<name>", "progress", "error:<name>", "over:<ok>"
    std::vector<Progress> progress;
    std::vector<std::string> errors;  // "<name>: <error>"
    // Counts the calls rather than noting one, so that a test can notice a second end.
    int overs = 0;
    // The value of the latest onOver; it is also false before the first one, so read it together
    // with `overs`.
    bool succeeded = false;
};

class DownloadTest : public ::testing::Test {
protected:
    // Members go in reverse order, so the host stops before the temporary folder and the frames
    // are gone.
    tasks::ManualFrames frames;
    testsupport::TempFolder temp;
    testsupport::PackageHost host;
    Heard heard;

    // Only names the folder; a test that needs it to exist beforehand creates it.
    std::filesystem::path Cache() const { return temp / "cache"; }

    // A file stored on the host under "/files/<name>" and expected at "<cache>/<name>".
    DownloadItem Hosted(const std::string& name, std::string bytes) {
        // The digest has to be taken before `bytes` is moved into the host on the next line.
        auto item = testsupport::ItemFor(name, bytes, host.Url("/files/" + name), Cache() / name);
        host.Put("/files/" + name, std::move(bytes));
        return item;
    }

    DownloadItem HostedGenerated(const std::string& name, std::int64_t size) {
        // The item carries only size and digests at first; the host repeats the same generated
        // bytes for the same size, so they match what it serves.
        auto item = testsupport::PackageHost::GeneratedItem(size);
        item.fileName = name;
        item.mainUrl = host.Url("/files/" + name);
        item.target = Cache() / name;
        host.PutGenerated("/files/" + name, size);
        return item;
    }

    static DownloadSettings Quick(int retries = 3) {
        DownloadSettings settings;
        settings.maxConcurrent = 8;
        settings.retries = retries;
        settings.timeoutSeconds = 10;
        // A hundredth of a second keeps tests that use up their retries short.
        settings.backoffSeconds = 0.01;
        return settings;
    }

    // Nothing clears `heard`, so a second batch, or a second attempt, adds to what is there.
    void Listen(BatchDownload& batch) {
        DownloadCallbacks callbacks;
        callbacks.onStartFile = [this](const std::string& name, std::int64_t) {
            heard.order.push_back("start:" + name);
        };
        callbacks.onProgress = [this](int totalCount, int currentCount, std::int64_t totalBytes,
                                      std::int64_t currentBytes) {
            heard.order.push_back("progress");
            heard.progress.push_back(
                {frames.FrameCount(), totalCount, currentCount, totalBytes, currentBytes});
        };
        callbacks.onError = [this](const std::string& name, const std::string& error) {
            heard.order.push_back("error:" + name);
            heard.errors.push_back(name + ": " + error);
        };
        callbacks.onOver = [this](bool ok) {
            heard.order.push_back(std::string("over:") + (ok ? "true" : "false"));
            ++heard.overs;
            heard.succeeded = ok;
        };
        batch.SetCallbacks(std::move(callbacks));
    }

    // Begins and pumps frames until the attempt ends; its final status.
    BatchStatus Run(BatchDownload& batch, double timeoutSeconds = 60) {
        batch.Begin();
        const bool ended = testsupport::PumpUntil(
            frames, [&] { return batch.Status() != BatchStatus::Running; }, timeoutSeconds);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value;
        // after a timeout the caller gets Running back.
        EXPECT_TRUE(ended) << "the batch did not end";
        return batch.Status();
    }

    // Every regular file below the cache whose name ends in `suffix`.
    std::vector<std::string> CacheFilesEndingIn(const std::string& suffix) const {
        std::vector<std::string> found;
        // With an error code, a missing cache folder yields an empty result instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Cache(), error))
            if (entry.path().string().ends_with(suffix))
                found.push_back(entry.path().filename().string());
        return found;
    }
};

}  // namespace packages::testing
