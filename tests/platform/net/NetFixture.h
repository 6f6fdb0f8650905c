#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Console.h"
#include "platform/net/WebRequest.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Pump.h"
#include "tests/support/TempFolder.h"

namespace nettest {

// A running local server, a hand-driven main thread and a temporary folder.
class NetFixture : public ::testing::Test {
protected:
    NetFixture() { tasks::SetMainThread(); }
    ~NetFixture() override { tasks::ClearMainThread(); }

    // Sends and pumps frames until the request has ended.
    void Run(net::WebRequest& request) {
        request.Send();
        ASSERT_TRUE(testsupport::PumpUntil(frames, [&] { return request.IsDone(); }))
            << request.Url();
    }

    tasks::ManualFrames frames;
    testsupport::LocalHttpServer server;
    testsupport::TempFolder folder;
};

}  // namespace nettest
