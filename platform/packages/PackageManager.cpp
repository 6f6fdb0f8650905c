/*
 * Keeps an engine's packages by name, from creation to their common end. Initialize must come
 * before CreatePackage; Destroy returns the manager to the uninitialised state, after which it can
 * be initialised again.
 */
#include "platform/packages/PackageManager.h"

#include "platform/engine/Engine.h"
#include "platform/packages/Errors.h"
#include "platform/packages/format/Manifest.h"

namespace packages {

PackageManager::~PackageManager() {
    Destroy();
}

PackageManager& PackageManager::Current() {
    PackageManager* manager = engine::Engine::CurrentState<PackageManager>();
    if (!manager) throw engine::Exception("PackageManager: no engine runs");
    return *manager;
}

void PackageManager::Initialize() {
    initialized_ = true;
}

std::shared_ptr<Package> PackageManager::CreatePackage(const std::string& name) {
    if (!initialized_)
        throw PackageError("PackageManager: cannot create package \"" + name +
                           "\": the manager is not initialised");
    // The name becomes a folder name and part of file names, so it is checked before a package is
    // made.
    if (std::string why = NameProblem(name); !why.empty())
        throw PackageError("PackageManager: the package name \"" + name + "\" is refused: " + why);
    if (packages_.contains(name))
        throw PackageError("PackageManager: the package \"" + name + "\" exists already");
    auto package = std::make_shared<Package>(name);
    packages_.emplace(name, package);
    return package;
}

std::shared_ptr<Package> PackageManager::TryGetPackage(std::string_view name) const {
    auto it = packages_.find(name);
    return it == packages_.end() ? nullptr : it->second;
}

// The package need not be one of those registered here, and null clears the default.
void PackageManager::SetDefaultPackage(std::shared_ptr<Package> package) {
    default_ = std::move(package);
}

void PackageManager::Destroy() {
    // Packages are destroyed explicitly because callers may still hold pointers to them; clearing
    // the map alone would leave those alive and working. A second call finds nothing to do.
    for (auto& [name, package] : packages_) package->Destroy();
    packages_.clear();
    default_.reset();
    initialized_ = false;
}

bool PackageManager::TakeMissingKeyWarning() {
    if (keyWarningWritten_) return false;
    keyWarningWritten_ = true;
    return true;
}

}  // namespace packages
