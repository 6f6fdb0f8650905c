#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "platform/engine/ScopedService.h"

namespace device {

// A name lookup that gave no answer: no network, an unknown name, a resolver failure.
class ResolveError : public engine::Exception {
public:
    using engine::Exception::Exception;
};

// Turns a host name into its addresses. Lookups block the calling thread for as long as the
// resolver takes; the resolver's own time-out applies.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    // The host's distinct addresses as text ("127.0.0.1", "::1"), in the resolver's order; may be
    // empty. Raises ResolveError when the lookup fails.
    virtual std::vector<std::string> Resolve(std::string_view host) = 0;
};

// The operating system's resolver (hosts file, then the configured name servers). An empty name
// or one with a NUL character is refused without a lookup.
class SystemHostResolver final : public HostResolver {
public:
    std::vector<std::string> Resolve(std::string_view host) override;
};

// Answers from a table, for tests: a name resolves to the addresses given for it (an empty list
// included) or fails with the given text; a name not in the table fails as unknown. Every lookup
// is recorded. Safe from any thread.
class FakeHostResolver final : public HostResolver {
public:
    void Answer(std::string host, std::vector<std::string> addresses);
    void Fail(std::string host, std::string message);

    std::vector<std::string> Resolve(std::string_view host) override;

    std::vector<std::string> Lookups() const;

private:
    struct Entry {
        bool resolves = false;
        std::vector<std::string> addresses;
        std::string failure;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> table_;
    std::vector<std::string> lookups_;
};

// The process-wide resolver: a SystemHostResolver until another is set. Shared, so that a lookup
// in progress keeps its resolver alive while another thread replaces it.
std::shared_ptr<HostResolver> CurrentHostResolver();
// Replaces the current resolver (null restores the system one); returns the one it replaced
// (null when that was the system one).
std::shared_ptr<HostResolver> SetCurrentHostResolver(std::shared_ptr<HostResolver> resolver);

// Makes `resolver` current for as long as it lives, then restores the previous one.
using ScopedHostResolver = engine::ScopedService<HostResolver, &SetCurrentHostResolver>;

}  // namespace device
