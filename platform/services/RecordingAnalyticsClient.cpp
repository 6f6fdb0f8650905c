/*
 * Appends each call to a list in the order the calls take the mutex, leaving fields that its kind
 * does not use empty. Calls and Clear take the same mutex.
 */
#include "platform/services/AnalyticsClient.h"

namespace services {

void RecordingAnalyticsClient::LogEvent(std::string_view name) {
    std::lock_guard lock(mutex_);
    // The text is copied, because the view may not outlive the call.
    calls_.push_back({CallKind::Event, std::string(name), {}, {}});
}

void RecordingAnalyticsClient::LogEvent(std::string_view name,
                                        std::span<const AnalyticsParameter> parameters) {
    std::lock_guard lock(mutex_);
    // Has its own kind, so an empty parameter list still differs from a plain event.
    calls_.push_back({CallKind::EventWithParameters,
                      std::string(name),
                      {},
                      {parameters.begin(), parameters.end()}});
}

void RecordingAnalyticsClient::SetUserId(std::string_view id) {
    std::lock_guard lock(mutex_);
    calls_.push_back({CallKind::UserId, {}, std::string(id), {}});
}

void RecordingAnalyticsClient::SetUserProperty(std::string_view name, std::string_view value) {
    std::lock_guard lock(mutex_);
    calls_.push_back({CallKind::UserProperty, std::string(name), std::string(value), {}});
}

std::vector<RecordingAnalyticsClient::Call> RecordingAnalyticsClient::Calls() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made while the lock is held; later calls do not change it.
    return calls_;
}

void RecordingAnalyticsClient::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace services
