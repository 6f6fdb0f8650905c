/*
 * Answers lookups from a table filled by Answer and Fail, where a later entry for the same host
 * replaces the earlier one. One mutex guards both the table and the lookup record.
 */
#include "platform/device/HostResolver.h"

namespace device {

void FakeHostResolver::Answer(std::string host, std::vector<std::string> addresses) {
    std::lock_guard lock(mutex_);
    table_[std::move(host)] = Entry{true, std::move(addresses), {}};
}

void FakeHostResolver::Fail(std::string host, std::string message) {
    std::lock_guard lock(mutex_);
    table_[std::move(host)] = Entry{false, {}, std::move(message)};
}

std::vector<std::string> FakeHostResolver::Resolve(std::string_view host) {
    std::lock_guard lock(mutex_);
    // Recorded before the table is searched, so unknown and failing names are listed too.
    lookups_.emplace_back(host);
    const auto found = table_.find(host);
    if (found == table_.end()) throw ResolveError("Unknown host '" + std::string(host) + "'");
    if (!found->second.resolves) throw ResolveError(found->second.failure);
    return found->second.addresses;
}

std::vector<std::string> FakeHostResolver::Lookups() const {
    std::lock_guard lock(mutex_);
    return lookups_;
}

}  // namespace device
