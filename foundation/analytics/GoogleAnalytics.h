#pragma once

#include <cstdint>
#include <map>
#include <string>

// Reports the game's analytics through the process's analytics client
// (services::CurrentAnalyticsClient). Holds no state and checks no argument: whatever the client
// does with a bad name or value applies.
class GoogleAnalytics {
public:
    GoogleAnalytics() = delete;

    // The client's standard events.
    static constexpr const char* LoginEventName = "login";
    static constexpr const char* SignUpEventName = "sign_up";

    static bool IsGAEnable() { return true; }

    // With parameters: one string parameter per entry, in the map's order, and no log line (an
    // empty map sends an empty parameter list). Without: the plain log line
    // "上报事件：<eventName>", then the event without parameters.
    static void ReportCustomEvent(const std::string& eventName,
                                  const std::map<std::string, std::string>& parameters);
    static void ReportCustomEvent(const std::string& eventName);

    // User id = the decimal text of userId; user property "playerName" = playerName.
    static void MarkUser(std::int64_t userId, const std::string& playerName);

    static void ReportLogin();
    static void ReportRegister();
    // "event_guide" with the one parameter "guideId" = the decimal text of tmpId.
    static void ReportGuide(int tmpId);
};
