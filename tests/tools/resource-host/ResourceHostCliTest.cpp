/*
 * Starts the resource host program as a child process and checks its printed address, its answers,
 * its exit codes and its reaction to signals.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <regex>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/tools/ToolProcess.h"

namespace {

using namespace std::chrono_literals;

TEST(ResourceHostCli, PrintsItsAddressServesAndStopsOnASignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        testsupport::TempFolder root;
        testsupport::WriteFile(root / "Main.version", "1.0.0");
        // Port 0 lets the system pick a free port, so the real one is known only from the line the
        // program prints.
        testsupport::RunningTool host(GC_RESOURCE_HOST,
                                      {"--root", root.Path().string(), "--port", "0"});
        const auto line = host.ReadLine(10s);
        ASSERT_TRUE(line);
        std::smatch match;
        // The first group is the served folder and the second the port; an assertion, because both
        // are used below.
        ASSERT_TRUE(std::regex_match(
            *line, match, std::regex("Serving (.*) at http://127\\.0\\.0\\.1:([0-9]+)/")))
            << *line;
        EXPECT_EQ(match[1].str(), root.Path().string());
        httplib::Client client("127.0.0.1", std::stoi(match[2].str()));
        const auto result = client.Get("/Main.version");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->body, "1.0.0");
        host.Signal(signal);
        // Exit code 0 shows that the program handled the signal and ended by itself, since the
        // default action of either signal would kill it.
        EXPECT_EQ(host.Wait(10s), 0);
    }
}

TEST(ResourceHostCli, UsageAndStartErrors) {
    EXPECT_EQ(testsupport::RunTool(GC_RESOURCE_HOST, {"--help"}).exitCode, 0);
    EXPECT_EQ(testsupport::RunTool(GC_RESOURCE_HOST, {}).exitCode, 1);
    EXPECT_EQ(testsupport::RunTool(GC_RESOURCE_HOST, {"--root", "/tmp", "--port", "x"}).exitCode,
              1);
    EXPECT_EQ(testsupport::RunTool(GC_RESOURCE_HOST, {"--root", "/tmp", "--other", "1"}).exitCode,
              1);
    // The command line is well formed here, so a folder that does not exist gives 2 and not the
    // usage code 1.
    const auto missing = testsupport::RunTool(GC_RESOURCE_HOST, {"--root", "/no/such/folder"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("/no/such/folder"), std::string::npos);
}

}  // namespace
