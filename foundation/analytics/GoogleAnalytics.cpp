/*
 * Turns the game's reports into calls on the current analytics client, which is fetched anew for
 * each report instead of being kept. The login and register reports go straight to the client,
 * while the guide report passes through ReportCustomEvent.
 */
#include "foundation/analytics/GoogleAnalytics.h"

#include <vector>

#include "foundation/analytics/GAEventConst.h"
#include "foundation/logger/Debuger.h"
#include "platform/services/AnalyticsClient.h"

void GoogleAnalytics::ReportCustomEvent(const std::string& eventName,
                                        const std::map<std::string, std::string>& parameters) {
    std::vector<services::AnalyticsParameter> list;
    list.reserve(parameters.size());
    for (const auto& [name, value] : parameters) list.push_back({name, value});
    services::CurrentAnalyticsClient()->LogEvent(eventName, list);
}

void GoogleAnalytics::ReportCustomEvent(const std::string& eventName) {
    Debuger::Log("上报事件：" + eventName);
    services::CurrentAnalyticsClient()->LogEvent(eventName);
}

void GoogleAnalytics::MarkUser(std::int64_t userId, const std::string& playerName) {
    // One client is held for both calls, so the id and the name reach the same one.
    const auto client = services::CurrentAnalyticsClient();
    client->SetUserId(std::to_string(userId));
    client->SetUserProperty("playerName", playerName);
}

void GoogleAnalytics::ReportLogin() {
    services::CurrentAnalyticsClient()->LogEvent(LoginEventName);
}

void GoogleAnalytics::ReportRegister() {
    services::CurrentAnalyticsClient()->LogEvent(SignUpEventName);
}

void GoogleAnalytics::ReportGuide(int tmpId) {
    // The braced map selects the overload with parameters, so a guide report writes no log line.
    ReportCustomEvent(GAEventConst::Guide, {{"guideId", std::to_string(tmpId)}});
}
