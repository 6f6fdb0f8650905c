/*
 * Checks the console's information pages: memory, draw calls, system, screen, time and
 * environment. Each test opens a page, reads its label rows from the last drawn frame and compares
 * their text with the engine's or the manager's values; where a page has buttons, it clicks them
 * and checks the effect on the engine. Rows have the form "label: value", and RowOf both fetches a
 * row and checks that it appears exactly once. The expected texts are the Chinese wording the
 * pages draw, so a changed wording has to be changed here too.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "debug_console/DebugColors.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "tests/debug_console/DebugConsoleTestSupport.h"

namespace DebugSystem::testing {
namespace {

using engine::Application;
using engine::GuiControl;
using engine::LogKind;

// Adds row lookups by text to the console fixture; they read only the last frame, so a test draws
// one after a change before asking for a row.
class PagesTest : public ConsoleTest {
protected:
    // The labels of the last frame that begin with `prefix`.
    std::vector<std::string> RowsStarting(std::string_view prefix) {
        std::vector<std::string> rows;
        // rfind with a start of 0 can match only at position 0, which makes it a begins-with test.
        // The texts are copied, so the rows stay good after later frames.
        for (const GuiControl& c : Context().LastFrame())
            if (c.kind == engine::GuiControlKind::Label && c.text.rfind(prefix, 0) == 0)
                rows.push_back(c.text);
        return rows;
    }
    // The check inside makes a bare RowOf call an assertion in its own right, as several tests use
    // it. The ": " keeps a label from matching a longer one or a button with the same text. With
    // no row it reports a failure and returns an empty string.
    std::string RowOf(std::string_view label) {
        const auto rows = RowsStarting(std::string(label) + ": ");
        EXPECT_EQ(rows.size(), 1u) << label;
        return rows.empty() ? std::string() : rows.front();
    }
};

TEST_F(PagesTest, TheMemoryPageShowsEachFigureWithItsExtremes) {
    OpenPage(DebugConst::Memory);
    EXPECT_NE(Context().Find(std::string(DebugConst::MemoryInformation)), nullptr);
    // The groups are the label, the current figure, the minimum and the maximum, the last two
    // inside square brackets.
    const std::regex row(R"(^(.+): (\d+)MB        \[最小值: (\d+)  最大值: (\d+)\]$)");
    // References to the manager's own fields, so the comparison is with the values held now and
    // not with copies made when the table was built.
    struct Extremes {
        std::string_view label;
        std::int64_t& min;
        std::int64_t& max;
    };
    const Extremes rows[] = {
        {DebugConst::TotalMemory, manager->minTotalReservedMemory, manager->maxTotalReservedMemory},
        {DebugConst::UsedMemory, manager->minTotalAllocatedMemory,
         manager->maxTotalAllocatedMemory},
        {DebugConst::FreeMemory, manager->minTotalUnusedReservedMemory,
         manager->maxTotalUnusedReservedMemory},
        {DebugConst::TotalManagedMemory, manager->minManagedHeapSize, manager->maxManagedHeapSize},
        {DebugConst::UsedManagedMemory, manager->minManagedUsedSize, manager->maxManagedUsedSize},
    };
    for (const Extremes& e : rows) {
        const std::string text = RowOf(e.label);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, row)) << text;
        // The figure must lie between the shown extremes, and those must equal the stored ones.
        // With a figure of 12000 the minimum would still read 10000, its starting value, which is
        // why the bound below takes the smaller of the two.
        const std::int64_t figure = std::stoll(m[2]);
        EXPECT_LE(std::stoll(m[3]), figure) << text;
        EXPECT_GE(std::stoll(m[4]), figure) << text;
        EXPECT_EQ(std::stoll(m[3]), e.min);
        EXPECT_EQ(std::stoll(m[4]), e.max);
        // The page has been drawn a few frames: the extremes hold every figure seen, and a
        // minimum starts at 10000 MB.
        EXPECT_LE(e.min, std::min<std::int64_t>(figure, 10000)) << text;
        EXPECT_GE(e.max, figure) << text;
    }
    EXPECT_GT(manager->maxManagedUsedSize, 0) << "a running process has resident memory";
    // Both buttons are pressed one after the other; the page must still draw its rows in the next
    // frame.
    Click(DebugConst::GarbageCollections);
    Click(DebugConst::UninstallResources);
    Frame();
    RowOf(DebugConst::TotalMemory);
}

TEST_F(PagesTest, TheDrawCallPageShowsItsNotice) {
    OpenPage(DebugConst::DrawCall);
    EXPECT_NE(Context().Find(std::string(DebugConst::DrawCallInformation)), nullptr);
    EXPECT_NE(Context().Find("只有在编辑器模式下才能显示DrawCall！"), nullptr);
}

TEST_F(PagesTest, TheSystemPageShowsItsFourteenRows) {
    OpenPage(DebugConst::System);
    for (std::string_view label :
         {DebugConst::OperatingSystem, DebugConst::SystemMemory, DebugConst::Processor,
          DebugConst::NumberOfProcessor, DebugConst::GraphicsDeviceName,
          DebugConst::GraphicsDeviceType, DebugConst::GraphicsMemory, DebugConst::GraphicsDeviceID,
          DebugConst::GraphicsDeviceVendor, DebugConst::GraphicsDeviceVendorID,
          DebugConst::DeviceModel, DebugConst::DeviceName, DebugConst::DeviceType,
          DebugConst::DeviceUniqueIdentifier})
        RowOf(label);
    // The processor count is compared with what the standard library reports on the same machine,
    // so no number is fixed here.
    EXPECT_EQ(RowOf(DebugConst::NumberOfProcessor),
              "处理器数量: " + std::to_string(std::thread::hardware_concurrency()));
    // Asks for a figure without a leading zero, so "0MB" fails.
    EXPECT_TRUE(std::regex_match(RowOf(DebugConst::SystemMemory), std::regex(R"(.*: [1-9]\d*MB)")));
    // Holds only where the tests run on Linux.
    EXPECT_NE(RowOf(DebugConst::OperatingSystem).find("Linux"), std::string::npos);
}

TEST_F(PagesTest, TheScreenPageShowsTheScreenAndSwitchesTheSleepSetting) {
    // The program's resolution and the device's are separate values: the display mode set here
    // changes the second row and leaves the first at 1920 x 1080.
    engine::Screen::SetDpi(326);
    engine::Screen::SetCurrentDisplayMode({2560, 1440, 144});
    OpenPage(DebugConst::Screen);
    EXPECT_EQ(RowOf(DebugConst::DPI), "DPI: 326");
    EXPECT_EQ(RowOf(DebugConst::Resolution), "程序分辨率: 1920 x 1080");
    EXPECT_EQ(RowOf(DebugConst::DeviceResolution), "设备分辨率: 2560 x 1440 @ 144Hz");
    EXPECT_EQ(RowOf(DebugConst::DeviceSleep), "设备休眠: 沿用系统设置");

    struct SleepCase {
        int before, after;
    };
    // The button switches between two settings: never sleeping goes to the system setting, and
    // anything else, such as a timeout of 30, goes to never sleeping.
    for (const SleepCase c : {SleepCase{Application::kNeverSleep, Application::kSystemSleepSetting},
                              SleepCase{Application::kSystemSleepSetting, Application::kNeverSleep},
                              SleepCase{30, Application::kNeverSleep}}) {
        Application::SetSleepTimeout(c.before);
        // Draws the page with the new setting before the press, so the click acts on a current
        // frame.
        Frame();
        Click(std::string(DebugConst::DeviceSleep));
        EXPECT_EQ(Application::SleepTimeout(), c.after) << c.before;
    }
    Frame();
    EXPECT_EQ(RowOf(DebugConst::DeviceSleep), "设备休眠: 从不休眠");
}

TEST_F(PagesTest, EachScreenshotPressAddsOneWarningAndNoFile) {
    OpenPage(DebugConst::Screen);
    Click(DebugConst::ScreenCapture);
    Click(DebugConst::ScreenCapture);
    // Two presses give two equal warnings and nothing else of that kind; the console captures them
    // as well, hence the count of 2 and the yellow button.
    EXPECT_EQ(capture.Sink().Messages(LogKind::Warning),
              (std::vector<std::string>{"当前平台不支持截屏！", "当前平台不支持截屏！"}));
    EXPECT_EQ(manager->logWarn, 2);
    EXPECT_EQ(manager->FPSColor, DebugColors::Yellow);
    // The temporary folder may hold the "data" entry or nothing at all, but no image.
    EXPECT_TRUE(folder.Entries().empty() || folder.Entries() == std::vector<std::string>{"data"});
}

TEST_F(PagesTest, TheTimePageSetsTheTimeScale) {
    OpenPage(DebugConst::Time);
    // The hour pattern accepts 01 to 12 only: the page shows a twelve-hour clock.
    EXPECT_TRUE(
        std::regex_match(RowOf(DebugConst::CurrentTime),
                         std::regex(R"(当前时间: \d{4}/\d\d/\d\d (0[1-9]|1[0-2]):\d\d:\d\d)")));
    EXPECT_TRUE(std::regex_match(RowOf(DebugConst::ElapseTime), std::regex(R"(时间流逝: \d+)")));
    EXPECT_EQ(RowOf(DebugConst::TimeScale), "时间速率: 1");
    const std::pair<const char*, double> rates[] = {
        {"0.1 倍", 0.1}, {"0.2 倍", 0.2}, {"0.5 倍", 0.5}, {"1 倍", 1},
        {"2 倍", 2},     {"5 倍", 5},     {"10 倍", 10}};
    for (const auto& [text, scale] : rates) {
        // The scale is set by the click itself; it is read back without a frame being drawn in
        // between by the test.
        Click(text);
        EXPECT_DOUBLE_EQ(engine::Time::TimeScale(), scale) << text;
    }
    Frame();
    EXPECT_EQ(RowOf(DebugConst::TimeScale), "时间速率: 10");
    // The last button left the scale at 10, so a frame of 1/60 s counts as 1/6 s and the figure is
    // 6.
    for (int i = 0; i < 70; ++i) Frame(1.0 / 60);
    EXPECT_EQ(manager->FPS, 6) << "sampled from the scaled frame time";
    Click("0.1 倍");
    Frame();
    EXPECT_EQ(RowOf(DebugConst::TimeScale), "时间速率: 0.1");
}

TEST_F(PagesTest, TheEnvironmentPageShowsTheApplicationAndQuits) {
    OpenPage(DebugConst::Environment);
    EXPECT_EQ(RowOf(DebugConst::ProductName), "项目名称: " + Application::ProductName());
    EXPECT_EQ(RowOf(DebugConst::ProductIdentifier), "项目标识: " + Application::Identifier());
    EXPECT_EQ(RowOf(DebugConst::ProductVersion), "项目版本: 1.0.0");
    EXPECT_EQ(RowOf(DebugConst::ProductDataPath),
              "项目路径: " + Application::ApplicationPath().string());
    EXPECT_EQ(RowOf(DebugConst::CompanyName), "公司名称: " + Application::CompanyName());
    EXPECT_EQ(RowOf(DebugConst::HasProLicense), "引擎专业版: False");
    RowOf(DebugConst::EngineVersion);
    // The connection depends on the machine running the test, so any of the three wordings is
    // accepted, but no other.
    const std::string network = RowOf(DebugConst::InternetState);
    EXPECT_TRUE(network == "网络状态: WIFI网络连接中" || network == "网络状态: 数据网络连接中" ||
                network == "网络状态: 无网络连接")
        << network;
    EXPECT_FALSE(Application::IsQuitRequested());
    // The press only records a request to quit; the test goes on running and reads the flag.
    Click(DebugConst::Quit);
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(PagesTest, PageStateOutlivesPageChanges) {
    OpenPage(DebugConst::Memory);
    const std::int64_t max = manager->maxManagedUsedSize;
    // Set on the manager while another page is open; drawing the memory and console pages must
    // leave it alone.
    manager->scrollSystemView = {0, 7};
    OpenPage(DebugConst::Console);
    OpenPage(DebugConst::Memory);
    // Not an equality, because drawing the memory page again may find a higher figure.
    EXPECT_GE(manager->maxManagedUsedSize, max);
    EXPECT_LE(manager->minTotalReservedMemory, manager->maxTotalReservedMemory);
    EXPECT_EQ(manager->scrollSystemView.y, 7.0f);
}

}  // namespace
}  // namespace DebugSystem::testing
