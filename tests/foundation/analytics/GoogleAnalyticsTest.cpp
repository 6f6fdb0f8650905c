/*
 * Calls the static reporting functions and compares what reaches a recording client, and what the
 * console shows, with the exact calls and lines expected. The fixture swaps in the recording
 * client, turns the logger on and captures the console for one test at a time. A separate test
 * pins the event names and some login type numbers.
 */
#include <gtest/gtest.h>

#include "foundation/analytics/GAEventConst.h"
#include "foundation/analytics/GoogleAnalytics.h"
#include "foundation/analytics/LoginType.h"
#include "foundation/logger/Debuger.h"
#include "platform/engine/Console.h"
#include "platform/services/AnalyticsClient.h"

namespace {

using Call = services::RecordingAnalyticsClient::Call;
using Kind = services::RecordingAnalyticsClient::CallKind;

class GoogleAnalyticsTest : public ::testing::Test {
protected:
    GoogleAnalyticsTest() { Debuger::Initialize(true, 0, false); }
    // The logger is set through static calls, so its state would outlast the fixture; this turns
    // it off for the tests that follow.
    ~GoogleAnalyticsTest() override { Debuger::Initialize(false, 0, false); }

    std::shared_ptr<services::RecordingAnalyticsClient> client =
        std::make_shared<services::RecordingAnalyticsClient>();
    // Must stay below client, because members are initialised in declaration order and this one is
    // built from it.
    services::ScopedAnalyticsClient use{client};
    engine::ScopedConsoleCapture capture;
};

TEST_F(GoogleAnalyticsTest, ReportGuideSendsTheGuideIdAndLogsNothing) {
    GoogleAnalytics::ReportGuide(7);
    EXPECT_EQ(
        client->Calls(),
        (std::vector<Call>{{Kind::EventWithParameters, "event_guide", "", {{"guideId", "7"}}}}));
    EXPECT_EQ(capture.Sink().Count(), 0u);
}

TEST_F(GoogleAnalyticsTest, CustomEventWithoutParametersLogsOneLineThenSends) {
    // The braces in the name show that it is not treated as a format pattern: both the sent event
    // and the logged line keep "{x}" as it is.
    GoogleAnalytics::ReportCustomEvent("event_{x}");
    EXPECT_EQ(client->Calls(), (std::vector<Call>{{Kind::Event, "event_{x}", "", {}}}));
    EXPECT_EQ(capture.Sink().Messages(engine::LogKind::Plain),
              std::vector<std::string>{"[提示] 上报事件：event_{x}"});
    EXPECT_EQ(capture.Sink().Count(), 1u);
}

TEST_F(GoogleAnalyticsTest, CustomEventLineShowsOnlyWhileTheLoggerIsOn) {
    // Turning the logger off silences the line but must not stop the event from being sent.
    Debuger::Initialize(false, 0, false);
    GoogleAnalytics::ReportCustomEvent("quiet");
    EXPECT_EQ(capture.Sink().Count(), 0u);
    EXPECT_EQ(client->Calls(), (std::vector<Call>{{Kind::Event, "quiet", "", {}}}));
}

TEST_F(GoogleAnalyticsTest, CustomEventWithAMapSendsItsEntriesAndLogsNothing) {
    // An empty map still selects the form with parameters: the call is recorded as
    // EventWithParameters, not as the plain Event that the one-argument form sends, and no line is
    // logged.
    GoogleAnalytics::ReportCustomEvent("e", {});
    GoogleAnalytics::ReportCustomEvent("f", {{"b", "2"}, {"a", "1"}});
    EXPECT_EQ(client->Calls(),
              (std::vector<Call>{{Kind::EventWithParameters, "e", "", {}},
                                 {Kind::EventWithParameters, "f", "", {{"a", "1"}, {"b", "2"}}}}));
    EXPECT_EQ(capture.Sink().Count(), 0u);
}

TEST_F(GoogleAnalyticsTest, MarkUserSetsTheIdAsPlainDigitsAndThePlayerName) {
    // This id is larger than 32 bits can hold, so a narrowing on the way would change its digits.
    GoogleAnalytics::MarkUser(123456789012, "小明");
    // A negative id keeps its sign, and an empty name is still sent as a property instead of being
    // left out.
    GoogleAnalytics::MarkUser(-5, "");
    EXPECT_EQ(client->Calls(), (std::vector<Call>{{Kind::UserId, "", "123456789012", {}},
                                                  {Kind::UserProperty, "playerName", "小明", {}},
                                                  {Kind::UserId, "", "-5", {}},
                                                  {Kind::UserProperty, "playerName", "", {}}}));
}

TEST_F(GoogleAnalyticsTest, StandardLoginAndSignUpEvents) {
    GoogleAnalytics::ReportLogin();
    GoogleAnalytics::ReportRegister();
    EXPECT_EQ(client->Calls(), (std::vector<Call>{{Kind::Event, "login", "", {}},
                                                  {Kind::Event, "sign_up", "", {}}}));
    EXPECT_TRUE(GoogleAnalytics::IsGAEnable());
}

TEST(GAEventConst, NamesAndLoginTypeValues) {
    // The texts are pinned because they are what gets sent, and they do not always mirror the
    // constant: ConfigInfoFetchFail ends in "error", not "fail".
    const std::vector<std::pair<std::string, std::string>> names = {
        {GAEventConst::Guide, "event_guide"},
        {GAEventConst::AppLaunch, "event_app_launch"},
        {GAEventConst::DownloadAssets, "event_download_assets"},
        {GAEventConst::DownloadAssetsFinish, "event_download_assets_finish"},
        {GAEventConst::EnterGameSuccess, "event_enter_game_success"},
        {GAEventConst::LoginBegin, "event_login_begin"},
        {GAEventConst::LoginSuccess, "event_login_success"},
        {GAEventConst::GuestLoginBegin, "event_guest_login_begin"},
        {GAEventConst::GuestLoginSuccess, "event_guest_login_success"},
        {GAEventConst::EmailLoginBegin, "event_email_login_begin"},
        {GAEventConst::EmailLoginSuccess, "event_email_login_success"},
        {GAEventConst::ConfigInfoFetchFail, "event_config_info_fetch_error"},
        {GAEventConst::ResourceServerConnectFail, "event_resource_server_connect_fail"},
    };
    for (const auto& [actual, expected] : names) EXPECT_EQ(actual, expected);
    // A new entry that shifts IOS or UNKNOWN to another number fails here.
    EXPECT_EQ(static_cast<int>(LoginType::TOURIST), 0);
    EXPECT_EQ(static_cast<int>(LoginType::IOS), 5);
    EXPECT_EQ(static_cast<int>(LoginType::UNKNOWN), 6);
}

}  // namespace
