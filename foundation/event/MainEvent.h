/*
 * Compile-time string constants grouped in a type that cannot be instantiated, each text distinct
 * so that a lookup by name keeps the events apart.
 */
#pragma once

// The names of the start-up events.
struct MainEvent final {
    MainEvent() = delete;

    // Lookups compare this text, which has no underscores, not the identifier.
    static constexpr const char* App_Version = "AppVersion";
    static constexpr const char* Assets_Progress_Start = "AssetsProgressStart";
    static constexpr const char* Assets_Progress_End = "AssetsProgressEnd";
    static constexpr const char* Assets_Progress_Update = "AssetsProgressUpdate";
    static constexpr const char* Assets_Download_Failed = "AssetsDownloadFailed";
    static constexpr const char* Boot_Message = "BootMessage";
    static constexpr const char* Version_NewMessage = "VersionNewMessage";
    static constexpr const char* Language_Changed = "LanguageChanged";
};
