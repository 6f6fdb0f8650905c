/*
 * Runs the builder program as a child process and checks its exit code, its messages and the files
 * it leaves. Across these tests 0 means success, 1 a usage error, 2 input that is refused or
 * cannot be read, and 3 a package that fails verification. The runs share nothing but files, so a
 * test makes keys first, builds with the private one and verifies with the public one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/tools/ToolProcess.h"
#include "tests/tools/package-builder/SourceFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunTool;
using testsupport::ToolResult;
using testsupport::WriteFile;

ToolResult Builder(const std::vector<std::string>& arguments) {
    return RunTool(GC_PACKAGE_BUILDER, arguments);
}

TEST(PackageBuilderCli, HelpAndUsageErrors) {
    const ToolResult help = Builder({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Exit codes:"), std::string::npos);

    // In order: no command, an unknown command, an option without its value, a build without its
    // source, an unknown option, and an option given twice.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{},
                                                {"pack"},
                                                {"build", "--source"},
                                                {"build", "--out", "x"},
                                                {"verify", "--dir", "x", "--wrong", "y"},
                                                {"keygen", "--public", "a", "--public", "b"}}) {
        const ToolResult result = Builder(bad);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("package-builder: "), std::string::npos);
    }
}

TEST(PackageBuilderCli, KeygenWritesAPrivateFileOnlyItsOwnerCanRead) {
    testsupport::TempFolder folder;
    const std::string pub = (folder / "k.pub").string();
    const std::string priv = (folder / "k.key").string();
    ASSERT_EQ(Builder({"keygen", "--public", pub, "--private", priv}).exitCode, 0);
    struct stat info {};
    ASSERT_EQ(::stat(priv.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions: read
    // and write for the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(pub).find("#"), 0u);

    // A second run must not replace the key: signatures for the public key already handed out
    // could no longer be made.
    const std::string before = ReadFile(priv);
    const ToolResult again = Builder({"keygen", "--public", pub, "--private", priv});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_NE(again.err.find("already exists"), std::string::npos);
    EXPECT_EQ(ReadFile(priv), before);
}

TEST(PackageBuilderCli, BuildAndVerifyWithExitCodes) {
    testsupport::SourceFolder source;
    testsupport::TempFolder folder;
    const std::string pub = (folder / "k.pub").string();
    const std::string priv = (folder / "k.key").string();
    ASSERT_EQ(Builder({"keygen", "--public", pub, "--private", priv}).exitCode, 0);
    // The literal is split because E is a hexadecimal digit: written in one piece, the escape
    // would swallow it and no longer mean the single byte 7f.
    WriteFile(folder / "module.so",
              "\x7f"
              "ELF module");
    const std::string out = (folder / "out").string();
    // --add takes the asset's path in the package, an equals sign and the file to read. It adds
    // one bundle and one asset to the folder's own 3 and 5, hence the 4 and 6 expected below.
    const std::vector<std::string> build = {
        "build",
        "--source",
        source.Path().string(),
        "--out",
        out,
        "--key",
        priv,
        "--add",
        "Assets/Codes/Hotfix.dll=" + (folder / "module.so").string(),
        "--app",
        (folder / "app").string()};
    const ToolResult built = Builder(build);
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_NE(built.out.find("Built Main 1.2.0: 4 bundles, 6 assets, signed"), std::string::npos)
        << built.out;

    const ToolResult ok = Builder({"verify", "--dir", out, "--package", "Main", "--key", pub});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_NE(ok.out.find("signature valid"), std::string::npos);

    // The application folder verifies too, with the bundles that do not ship left out.
    const ToolResult packaged = Builder({"verify", "--dir", (folder / "app/packaged/Main").string(),
                                         "--package", "Main", "--key", pub});
    EXPECT_EQ(packaged.exitCode, 0) << packaged.err;

    // The same command again leaves every output byte as it was.
    const std::string manifest = ReadFile(folder / "out/Main_1.2.0.manifest");
    const std::string signature = ReadFile(folder / "out/Main_1.2.0.manifest.sig");
    ASSERT_EQ(Builder(build).exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "out/Main_1.2.0.manifest"), manifest);
    EXPECT_EQ(ReadFile(folder / "out/Main_1.2.0.manifest.sig"), signature);

    // A trailing space leaves the JSON's meaning alone but changes the signed bytes, and that is
    // enough to fail.
    WriteFile(folder / "out/Main_1.2.0.manifest", manifest + " ");
    const ToolResult tampered =
        Builder({"verify", "--dir", out, "--package", "Main", "--key", pub});
    EXPECT_EQ(tampered.exitCode, 3);
    EXPECT_NE(tampered.err.find("FAILED: "), std::string::npos);

    // The manifest is still the altered one here, so code 2 instead of 3 shows that an unusable
    // key is reported ahead of the package's own faults.
    WriteFile(folder / "not-a-key", "hello");
    EXPECT_EQ(Builder({"verify", "--dir", out, "--package", "Main", "--key",
                       (folder / "not-a-key").string()})
                  .exitCode,
              2);
    // A package name that would lead out of the folder counts as bad input, not as a failed check.
    EXPECT_EQ(Builder({"verify", "--dir", out, "--package", "../Main"}).exitCode, 2);
}

TEST(PackageBuilderCli, BadInputNamesTheFile) {
    testsupport::TempFolder empty;
    // The folder exists but holds no package.json, so the message has to name the file that was
    // expected in it.
    const ToolResult result =
        Builder({"build", "--source", empty.Path().string(), "--out", (empty / "out").string()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find((empty / "package.json").string() + ": cannot be read"),
              std::string::npos)
        << result.err;

    testsupport::SourceFolder source;
    // The source is complete this time, which leaves the missing key file as the one thing to
    // complain about.
    const ToolResult badKey =
        Builder({"build", "--source", source.Path().string(), "--out", (empty / "out").string(),
                 "--key", (empty / "none.key").string()});
    EXPECT_EQ(badKey.exitCode, 2);
    EXPECT_NE(badKey.err.find("none.key"), std::string::npos) << badKey.err;
}

}  // namespace
