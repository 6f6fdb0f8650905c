/*
 * Collects a module's type registrations as callbacks and later runs them as one transaction.
 * Staging only queues; names are judged at commit, first against each other and the registry, then
 * by the registry itself as the callbacks run. A context commits successfully at most once.
 */
#include <set>
#include <utility>

#include "platform/engine/TypeRegistry.h"
#include "platform/hotupdate/ModuleEntry.h"
#include "platform/hotupdate/ModuleLoadError.h"

namespace hotupdate {

ModuleContext::ModuleContext(std::string moduleName)
    : abiVersion_(kAbiVersion), moduleName_(std::move(moduleName)) {}

// Nothing is checked here: an empty name or callback is queued too, and makes Commit refuse the
// whole set.
void ModuleContext::Stage(std::string typeName, std::function<bool()> commit) {
    staged_.push_back(Staged{std::move(typeName), std::move(commit)});
}

std::vector<std::string> ModuleContext::StagedTypeNames() const {
    std::vector<std::string> names;
    names.reserve(staged_.size());
    for (const Staged& s : staged_) names.push_back(s.typeName);
    return names;
}

void ModuleContext::Commit() {
    const auto refuse = [this](std::string problem) {
        return ModuleLoadError(moduleName_, ModuleLoadFault::RegistrationRefused,
                               std::move(problem));
    };
    if (committed_) throw refuse("its registrations were already made");
    // Checked up front so that the usual refusals leave the registry untouched; the commit below
    // still undoes its own work if the registry refuses something after all.
    std::set<std::string, std::less<>> seen;
    for (const Staged& s : staged_) {
        if (s.typeName.empty() || !s.commit) throw refuse("it registers a type without a name");
        if (!seen.insert(s.typeName).second)
            throw refuse("it registers the type \"" + s.typeName + "\" twice");
        if (engine::TypeRegistry::Instance().Contains(s.typeName))
            throw refuse("the type name \"" + s.typeName + "\" is already registered");
    }
    std::vector<std::string> made;
    try {
        // A callback can answer false or throw; both reach the handler below with `made` listing
        // the types registered so far.
        for (const Staged& s : staged_) {
            if (!s.commit()) throw refuse("the type registry refused \"" + s.typeName + "\"");
            made.push_back(s.typeName);
        }
    } catch (...) {
        // Undone newest first: if C is refused after A and B were made, B goes before A.
        for (auto it = made.rbegin(); it != made.rend(); ++it) engine::UnregisterComponentType(*it);
        throw;
    }
    // Set only after full success, so a refused attempt does not count as made.
    committed_ = true;
}

}  // namespace hotupdate
