#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/packages/Package.h"

namespace packages {

// The packages of one engine (kept as engine state: PackageManager::Current()). Main thread only.
class PackageManager {
public:
    PackageManager() = default;
    ~PackageManager();
    PackageManager(const PackageManager&) = delete;
    PackageManager& operator=(const PackageManager&) = delete;

    // The running engine's manager; engine::Exception when no engine runs.
    static PackageManager& Current();

    void Initialize();  // again: no effect
    bool IsInitialized() const noexcept { return initialized_; }

    // PackageError when the manager is not initialised, the name is taken, or NameProblem refuses
    // it.
    std::shared_ptr<Package> CreatePackage(const std::string& name);
    // Null when absent.
    std::shared_ptr<Package> TryGetPackage(std::string_view name) const;

    void SetDefaultPackage(std::shared_ptr<Package> package);
    std::shared_ptr<Package> DefaultPackage() const { return default_; }

    // Releases every package (their loaded assets and bundles) and leaves the manager
    // uninitialised.
    void Destroy();

    // For packages: true the first time it is asked in this engine, so the missing-key warning is
    // written once.
    bool TakeMissingKeyWarning();

private:
    bool initialized_ = false;
    bool keyWarningWritten_ = false;
    std::map<std::string, std::shared_ptr<Package>, std::less<>> packages_;
    std::shared_ptr<Package> default_;
};

}  // namespace packages
