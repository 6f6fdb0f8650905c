#pragma once

#include <memory>
#include <optional>
#include <string>

#include "boot/settings/PlayModeType.h"
#include "boot/versiongate/ServerVersion.h"
#include "platform/tasks/Task.h"

// Fetches the server's "config.txt" once per process and merges it into the configuration store.
// Main thread only.
class GameVersionHelper {
public:
    GameVersionHelper() = default;

    // Null until the first successful fetch, then the same object for the process.
    static std::shared_ptr<ServerVersion> AppVersion();

    // `baseURL` ends in "/". The cached object when there is one (no request, no merge); else
    // fetches baseURL + "config.txt?" + a random 7-8 digit number with a 30-second time-out and,
    // on a non-empty reply, caches and merges it. Null on any failure; nothing is cached then.
    static tasks::Task<std::shared_ptr<ServerVersion>> GetServerVersion(std::string baseURL);
    // The same; the play mode is not consulted.
    static tasks::Task<std::shared_ptr<ServerVersion>> GetAppVersion(PlayModeType playMode,
                                                                     std::string baseURL);
    // Null before the first successful fetch, else the cached object's GetResVersion.
    static std::optional<std::string> GetResVersion(const std::string& packageName);

    static constexpr int TimeoutSeconds = 30;

    // Forgets the cached object. Every engine's end does (engine::SingletonResets): for the
    // launcher, which makes one engine, the cache lives as long as the process; tests that start
    // over within one engine call it too.
    static void ResetForTesting();
};
