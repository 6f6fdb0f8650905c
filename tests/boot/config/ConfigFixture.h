#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "boot/config/ConfigHelper.h"
#include "boot/settings/BootConfig.h"
#include "foundation/logger/Debuger.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"

namespace configtest {

using Entries = std::map<std::string, std::string>;

inline Entries StoreEntries() {
    const auto list = ConfigHelper::Entries();
    return {list.begin(), list.end()};
}

// An empty store, the logger on (fatal lines visible), the console recorded, and the platform and
// boot settings restored afterwards.
class ConfigFixture : public ::testing::Test {
protected:
    ConfigFixture() : savedPlatform_(engine::Application::Platform()) {
        ConfigHelper::Clear();
        Debuger::Initialize(true, 0, false);
    }
    ~ConfigFixture() override {
        ConfigHelper::Clear();
        Debuger::Initialize(false, 0, false);
        engine::Application::SetPlatform(savedPlatform_);
        SetCurrentBootConfig(nullptr);
    }

    std::vector<std::string> Lines(engine::LogKind kind) const {
        return capture.Sink().Messages(kind);
    }

    engine::ScopedConsoleCapture capture;

private:
    engine::AppPlatform savedPlatform_;
};

}  // namespace configtest
