/*
 * Keeps the event names in one place as compile-time strings, so senders and backend agree on the
 * spelling. Changing a value makes the backend see a different event.
 */
#pragma once

// Names of the game's own analytics events, as the backend receives them.
class GAEventConst {
public:
    GAEventConst() = delete;

    // Sent by GoogleAnalytics::ReportGuide together with a "guideId" parameter.
    static constexpr const char* Guide = "event_guide";
    static constexpr const char* AppLaunch = "event_app_launch";
    static constexpr const char* DownloadAssets = "event_download_assets";
    static constexpr const char* DownloadAssetsFinish = "event_download_assets_finish";
    static constexpr const char* EnterGameSuccess = "event_enter_game_success";
    static constexpr const char* LoginBegin = "event_login_begin";
    static constexpr const char* LoginSuccess = "event_login_success";
    static constexpr const char* GuestLoginBegin = "event_guest_login_begin";
    static constexpr const char* GuestLoginSuccess = "event_guest_login_success";
    static constexpr const char* EmailLoginBegin = "event_email_login_begin";
    static constexpr const char* EmailLoginSuccess = "event_email_login_success";
    // The sent name ends in "error" although the constant says Fail; search the backend data for
    // the value, not the constant's name.
    static constexpr const char* ConfigInfoFetchFail = "event_config_info_fetch_error";
    static constexpr const char* ResourceServerConnectFail = "event_resource_server_connect_fail";
};
