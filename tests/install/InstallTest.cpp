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
    return "'" + path.string() + "'";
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
                              " -DCMAKE_PREFIX_PATH=" + Quoted(prefix)));
    ASSERT_NO_FATAL_FAILURE(Step("build", cmake + " --build " + Quoted(build)));
    ASSERT_NO_FATAL_FAILURE(
        Step("run", Quoted(build / "consumer") + " " + Quoted(folder / "data")));
    EXPECT_EQ(outputs["run"], "consumer ok\n");

    // The installed launcher finds the installed library by itself.
    ASSERT_NO_FATAL_FAILURE(Step("launcher", Quoted(prefix / "bin" / "launcher") + " --help"));
    EXPECT_NE(outputs["launcher"].find("Usage: launcher"), std::string::npos);
}

}  // namespace
