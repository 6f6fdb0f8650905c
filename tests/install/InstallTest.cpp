// `cmake --install` into a fresh prefix, then a program configured and built outside the tree
// with find_package(gameclient) against that prefix, and run; also the installed launcher.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return std::string("'").append(path.string()) + "'";
}

class InstalledPrefix : public ::testing::Test {
protected:
    // Runs `command` with its output in the step's log; the log is shown when it fails.
    void Step(const std::string& name, const std::string& command) {
        const std::filesystem::path log = folder / (name + ".log");
        const int status = std::system((command + " > " + Quoted(log) + " 2>&1").c_str());
        std::ifstream in(log);
        const std::string output(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(status, 0) << name << ": " << command << "\n" << output;
        outputs[name] = output;
    }

    testsupport::TempFolder folder;
    std::map<std::string, std::string> outputs;
};

TEST_F(InstalledPrefix, AnOutOfTreeProgramBuildsAndRunsAgainstIt) {
    const std::filesystem::path prefix = folder / "prefix";
    const std::string cmake = Quoted(GC_CMAKE_COMMAND);
    ASSERT_NO_FATAL_FAILURE(Step(
        "install", cmake + " --install " + Quoted(GC_BUILD_DIR) + " --prefix " + Quoted(prefix)));
    EXPECT_TRUE(std::filesystem::exists(prefix / "include" / "gameclient" / "platform" / "engine" /
                                        "Engine.h"));
    EXPECT_FALSE(std::filesystem::exists(prefix / "include" / "gameclient" / "platform" / "engine" /
                                         "Engine.cpp"));
    EXPECT_TRUE(std::filesystem::exists(prefix / "bin" / "launcher"));

    const std::filesystem::path build = folder / "consumer-build";
    ASSERT_NO_FATAL_FAILURE(
        Step("configure", cmake + " -S " + Quoted(GC_CONSUMER_SOURCE) + " -B " + Quoted(build) +
                              " -G " + Quoted(GC_CMAKE_GENERATOR) + " -DCMAKE_BUILD_TYPE=Debug" +
                              " -DCMAKE_CXX_COMPILER=" + Quoted(GC_CXX_COMPILER) +
                              " -DCMAKE_EXE_LINKER_FLAGS=" + Quoted(GC_PROGRAM_LINK_FLAGS) +
                              " -DCMAKE_PREFIX_PATH=" + Quoted(prefix)));
    ASSERT_NO_FATAL_FAILURE(Step("build", cmake + " --build " + Quoted(build)));
    ASSERT_NO_FATAL_FAILURE(
        Step("run", Quoted(build / "consumer") + " " + Quoted(folder / "data")));
    EXPECT_EQ(outputs["run"], "consumer ok\n");

    // The installed launcher finds the installed library by itself.
    ASSERT_NO_FATAL_FAILURE(Step("launcher", Quoted(prefix / "bin" / "launcher") + " --help"));
    EXPECT_NE(outputs["launcher"].find("Usage: launcher"), std::string::npos);
}

// The sample hot-update module built outside the tree against the installed prefix, packed with
// the installed package builder into a copy of the sample application, and booted by the installed
// launcher to its hot-update code.
TEST_F(InstalledPrefix, AnOutOfTreeHotUpdateModuleIsPackedAndBooted) {
    namespace fs = std::filesystem;
    const fs::path prefix = folder / "prefix";
    const std::string cmake = Quoted(GC_CMAKE_COMMAND);
    ASSERT_NO_FATAL_FAILURE(Step(
        "install", cmake + " --install " + Quoted(GC_BUILD_DIR) + " --prefix " + Quoted(prefix)));
    const fs::path build = folder / "module-build";
    ASSERT_NO_FATAL_FAILURE(Step(
        "configure", cmake + " -S " + Quoted(GC_HOTFIX_MODULE_SOURCE) + " -B " + Quoted(build) +
                         " -G " + Quoted(GC_CMAKE_GENERATOR) + " -DCMAKE_BUILD_TYPE=RelWithDebInfo" +
                         " -DCMAKE_CXX_COMPILER=" + Quoted(GC_CXX_COMPILER) +
                         " -DCMAKE_PREFIX_PATH=" + Quoted(prefix) +
                         " -DGC_SAMPLE_SOURCE_ROOT=" + Quoted(GC_SOURCE_DIR)));
    ASSERT_NO_FATAL_FAILURE(Step("build", cmake + " --build " + Quoted(build)));

    // The sample application without its package, then the package built from the sample's
    // sources and this module, signed with the sample key.
    const fs::path app = folder / "app";
    fs::copy(fs::path(GC_SOURCE_DIR) / "samples" / "app", app, fs::copy_options::recursive);
    const fs::path keys = fs::path(GC_SOURCE_DIR) / "samples" / "keys";
    fs::copy_file(keys / "sample-public.key", app / "packaged" / "PackagePublicKey.txt");
    std::string build_command = Quoted(prefix / "bin" / "package-builder") + " build --source " +
                                Quoted(fs::path(GC_SOURCE_DIR) / "samples/packages/Main") +
                                " --out " + Quoted(folder / "out") + " --key " +
                                Quoted(keys / "sample-private.key") + " --app " + Quoted(app);
    for (const auto& entry : fs::directory_iterator(build / "Codes"))
        build_command += " --add " + Quoted("Assets/HotUpdateResources/Codes/" +
                                            entry.path().filename().string() + "=" +
                                            entry.path().string() + ":TextAsset");
    ASSERT_NO_FATAL_FAILURE(Step("pack", build_command));

    ASSERT_NO_FATAL_FAILURE(Step("boot", Quoted(prefix / "bin" / "launcher") + " --app " +
                                             Quoted(app) + " --data " + Quoted(folder / "data") +
                                             " --yes"));
    EXPECT_NE(outputs["boot"].find("[HotfixBoot] hot-update code is running"), std::string::npos)
        << outputs["boot"];
}

}  // namespace
