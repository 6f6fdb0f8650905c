#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ScopedService.h"

namespace services {

struct AnalyticsParameter {
    std::string name;
    std::string value;
    bool operator==(const AnalyticsParameter&) const = default;
};

// The analytics backend as the game sees it: four calls, nothing else. Set-up (consent, dispatch,
// batching) is the client's own business. Clients must accept any text, and never throw.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void LogEvent(std::string_view name) = 0;
    // Parameters in the order given; an empty list is a distinct call from LogEvent(name).
    virtual void LogEvent(std::string_view name,
                          std::span<const AnalyticsParameter> parameters) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

// Appends each call as one JSON object on its own line to a file (created with its folder when
// missing):
//   {"call":"event","name":"<name>"}
//   {"call":"event","name":"<name>","parameters":[{"name":"<n>","value":"<v>"},...]}
//   {"call":"user_id","value":"<id>"}
//   {"call":"user_property","name":"<name>","value":"<value>"}
// Invalid UTF-8 is replaced, never refused. A file that cannot be written costs a console warning
// and the call. Safe from any thread.
class FileAnalyticsClient final : public AnalyticsClient {
public:
    explicit FileAnalyticsClient(std::filesystem::path file);

    const std::filesystem::path& File() const { return file_; }

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
    void SetUserId(std::string_view id) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

private:
    void Append(const std::string& line);
    std::filesystem::path file_;
    std::mutex mutex_;
};

// Keeps every call; for tests.
class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    enum class CallKind { Event, EventWithParameters, UserId, UserProperty };
    struct Call {
        CallKind kind;
        std::string name;   // event or property name; empty for UserId
        std::string value;  // user id or property value; empty for events
        std::vector<AnalyticsParameter> parameters;
        bool operator==(const Call&) const = default;
    };

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
    void SetUserId(std::string_view id) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    std::vector<Call> Calls() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// The name of the default client's file in the persistent data folder.
inline constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";

// The process-wide client. Until one is set it is a FileAnalyticsClient writing kAnalyticsFileName
// in the application's current persistent data folder. Shared, so that a caller on one thread keeps
// its client alive while another thread replaces it (or the default follows a new folder).
std::shared_ptr<AnalyticsClient> CurrentAnalyticsClient();
// Replaces the current client (null restores the default); returns the one it replaced (null when
// that was the default).
std::shared_ptr<AnalyticsClient> SetCurrentAnalyticsClient(std::shared_ptr<AnalyticsClient> client);

// Makes `client` current for as long as it lives, then restores the previous one.
using ScopedAnalyticsClient = engine::ScopedService<AnalyticsClient, &SetCurrentAnalyticsClient>;

}  // namespace services
