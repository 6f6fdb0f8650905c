// The code-module step over an offline package built in-process from the sample hot-update
// module and the application's library descriptions: the order of reading, registering and
// loading, the registration lines, and the failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "boot/hotupdate/DllMgr.h"
#include "boot/packages/RunMode.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/hotupdate/CodeLoader.h"
#include "platform/hotupdate/ModuleLoadError.h"
#include "platform/packages/PackageManager.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"
#include "tools/package-builder/PackageBuild.h"

namespace {

namespace fs = std::filesystem;

// The build defines this folder; it has to hold each library description under its module name as
// well as the built sample module.
const fs::path kCodes(GC_HOTFIX_CODES_DIR);

// Builds a real package in a temporary folder, opens it in offline mode and runs the code-module
// step on it. Tests vary the file list before the build and then judge the step by its error text
// and its registration lines.
class DllMgrTest : public ::testing::Test {
public:
    // The package "Main" with the code folder's files, as `change` leaves the list (file name ->
    // its bytes' file), made the default package.
    void Package(const std::function<void(std::map<std::string, fs::path>&)>& change = {}) {
        // Starts from the complete set of libraries plus the code module. A test's change can
        // erase a name to leave that file out, or point the name at another file to swap its
        // content.
        std::map<std::string, fs::path> files;
        for (const std::string& name : DllMgr::MetadataModules()) files[name] = kCodes / name;
        files[DllMgr::HotfixModuleName] = kCodes / DllMgr::HotfixModuleName;
        if (change) change(files);
        const fs::path source = folder / "source";
        // The bundle lists no assets of its own; the files are handed over through options.added,
        // and addTo names the bundle they go into.
        testsupport::WriteFile(source / "package.json", R"({"package": "Main", "version": "1.0.0",
            "bundles": [{"name": "codes", "builtin": true, "assets": []}], "addTo": "codes"})");
        packagebuilder::BuildOptions options;
        options.source = source;
        options.out = folder / "out";
        options.app = folder / "app";
        for (const auto& [name, file] : files)
            options.added.push_back({"Assets/HotUpdateResources/Codes/" + name, file, "TextAsset"});
        packagebuilder::BuildPackage(options);

        auto& manager = packages::PackageManager::Current();
        // The order matters: the package has to be initialized before its version is requested,
        // and the manifest update needs the version that request returned. Each operation is
        // therefore run to its end before the next starts.
        manager.Initialize();
        const auto package = manager.CreatePackage("Main");
        Await(package->InitializeAsync(OfflineRunMode().GetInitializeParameters("Main")));
        const auto version = package->RequestPackageVersionAsync();
        Await(version);
        const auto update = package->UpdatePackageManifestAsync(version->PackageVersion());
        Await(update);
        ASSERT_EQ(update->Status(), packages::OperationStatus::Succeeded) << update->Error();
        // DllMgr::Initialize is given no package, so the one it should read has to be the default.
        manager.SetDefaultPackage(package);
    }

    template <class Op>
    void Await(const std::shared_ptr<Op>& op) {
        // The limit of 100 frames turns an operation that never finishes into a test failure
        // instead of a hang. The ASSERT after it leaves only this helper.
        for (int i = 0; i < 100 && !op->IsDone(); ++i) engine.Tick(0.016);
        ASSERT_TRUE(op->IsDone());
    }
    // Runs the step to its end; the error it ended with, or "" when it succeeded.
    std::string Run() {
        auto task = DllMgr::Initialize();
        for (int i = 0; i < 200 && !task.IsDone(); ++i) engine.Tick(0.016);
        EXPECT_TRUE(task.IsDone());
        try {
            // Result() rethrows what the step ended with, which is how a failure inside the task
            // becomes the returned text.
            task.Result();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    std::vector<std::string> RegistrationLines() const {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start, so this keeps the lines that begin
        // with the tag, in the order they were logged.
        for (const std::string& line : console.Sink().Messages(engine::LogKind::Plain))
            if (line.rfind("[程序集] ", 0) == 0) out.push_back(line);
        return out;
    }
    static std::string Line(const std::string& module, const char* result) {
        return "[程序集] RegisterMetadata " + module + " mode:SuperSet result:" + result;
    }

    // The engine is built from the folder and logs to the console, so both are declared before it
    // and destroyed after it.
    testsupport::TempFolder folder;
    engine::ScopedConsoleCapture console;
    engine::Engine engine{testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock)};
};

TEST_F(DllMgrTest, ListsTheFifteenLibrariesThenTheCodeModule) {
    ASSERT_EQ(DllMgr::MetadataModules().size(), 15u);
    EXPECT_EQ(DllMgr::MetadataModules()[5], "EventDispatcher.dll");
    EXPECT_EQ(DllMgr::CodeModules(), std::vector<std::string>{"HotUpdate.dll"});
    EXPECT_EQ(DllMgr::HotfixModulePath, "Assets/HotfixResources/Codes/HotUpdate.dll.bytes");
}

// The one test that loads the code module: a process loads it once.
TEST_F(DllMgrTest, RegistersEveryLibraryInOrderAndLoadsTheCodeModuleDespiteARefusal) {
    // The third library gets text that is no description. Its line must say BadFormat while the
    // twelve after it still say Ok, so one refusal does not stop the step.
    const std::string refused = DllMgr::MetadataModules()[2];
    Package([&](auto& files) {
        files[refused] = folder / "refused.json";
        testsupport::WriteFile(files[refused], "not a description");
    });
    EXPECT_EQ(Run(), "");
    std::vector<std::string> expected;
    for (const std::string& name : DllMgr::MetadataModules())
        expected.push_back(Line(name, name == refused ? "BadFormat" : "Ok"));
    EXPECT_EQ(RegistrationLines(), expected);
    EXPECT_TRUE(hotupdate::CodeLoader::IsLoaded("HotUpdate.dll"));
    EXPECT_TRUE(engine::TypeRegistry::Instance().Contains("HotfixBoot"));
}

TEST_F(DllMgrTest, AMissingLibraryEndsTheStepBeforeAnyRegistration) {
    // The last library is the telling one: the fourteen before it can be read, yet no line may
    // appear, so reading them all has to come before the first registration.
    const std::string missing = DllMgr::MetadataModules().back();
    Package([&](auto& files) { files.erase(missing); });
    const std::string error = Run();
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_TRUE(RegistrationLines().empty());
}

TEST_F(DllMgrTest, TheCodeModuleIsReadOnlyAfterEveryRegistration) {
    // Only the code module is left out. All fifteen lines are present when the error comes, which
    // places its reading after the registrations.
    Package([&](auto& files) { files.erase(DllMgr::HotfixModuleName); });
    const std::string error = Run();
    EXPECT_NE(error.find("HotUpdate.dll"), std::string::npos) << error;
    EXPECT_EQ(RegistrationLines().size(), 15u);
}

TEST_F(DllMgrTest, ARejectedCodeModuleEndsTheStepAndASecondRunRaises) {
    Package([&](auto& files) {
        files[DllMgr::HotfixModuleName] = folder / "not-elf.bin";
        testsupport::WriteFile(files[DllMgr::HotfixModuleName], "MZ this is no shared object");
    });
    // Loaded modules belong to the process, and another test here loads the real one. Comparing
    // with the earlier state keeps this test independent of the order in which they run.
    const bool loadedBefore = hotupdate::CodeLoader::IsLoaded("HotUpdate.dll");
    const std::string error = Run();
    EXPECT_NE(error.find("HotUpdate.dll"), std::string::npos) << error;
    EXPECT_EQ(hotupdate::CodeLoader::IsLoaded("HotUpdate.dll"), loadedBefore);
    // The first run failed, yet the second is refused for having been read already: a failed load
    // does not make the step repeatable.
    const std::string again = Run();
    EXPECT_NE(again.find("already been read"), std::string::npos) << again;
}

}  // namespace
