// package-builder: makes key pairs, builds asset packages and verifies package folders.
// Exit codes are listed in README.md and in the help text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "tools/package-builder/BuildErrors.h"
#include "tools/package-builder/KeyFiles.h"
#include "tools/package-builder/PackageBuild.h"
#include "tools/package-builder/PackageVerify.h"

namespace {

using namespace packagebuilder;

// What the process returns. In main, BuildError leads to kBadInput, OutputError to kWriteFailed
// and other standard exceptions to kInternal; the numbers are repeated in kHelp and must agree
// with it.
enum Exit : int {
    kOk = 0,
    kUsage = 1,
    kBadInput = 2,
    kVerifyFailed = 3,
    kWriteFailed = 4,
    kInternal = 5
};

// Written by hand: a change to the options in Parse or to Exit has to be made here as well.
constexpr const char* kHelp = R"(Usage:
  package-builder keygen --public FILE --private FILE
  package-builder build --source DIR --out DIR [--key PRIVATE_KEY_FILE]
                        [--add LOCATION=FILE[:TYPE]]... [--app DIR [--ship BUNDLE]...]
  package-builder verify --dir DIR --package NAME [--key PUBLIC_KEY_FILE]
  package-builder --help

keygen  writes a new Ed25519 key pair (the private file with mode 0600); existing files are kept.
build   builds the package described by DIR/package.json into --out: the version file, the
        manifest, its signature (with --key) and the bundle files. --add puts a build product
        into the package as an asset (TYPE: ViewTemplate, TextAsset, SettingsAsset, Texture,
        Sprite, Font; default from FILE's extension, else TextAsset). --app also fills the
        application folder: packaged/<Package>/ and resources/BuildinFileManifest.json; with
        --ship, exactly the bundles it names ship there instead of those marked builtin.
verify  checks a package folder: version file, manifest, signature (with --key) and every
        bundle present (size, CRC-32, SHA-256, archive contents).

Exit codes: 0 ok, 1 usage error, 2 bad input, 3 verification failed, 4 output not written,
            5 internal error.
)";

// The command line after Parse. single holds the options that may appear once, keyed with their
// dashes, as in --out; the repeatable --add and --ship keep their values in the order given.
struct Arguments {
    std::string command;
    std::map<std::string, std::string> single;
    std::vector<std::string> added;
    std::vector<std::string> shipped;
    bool ship = false;
};

// Ends the process instead of throwing, so it also works outside main's try block, where Parse
// runs, and its callers need no return after it.
[[noreturn]] void UsageError(const std::string& problem) {
    std::cerr << "package-builder: " << problem << "\nRun 'package-builder --help' for usage.\n";
    std::exit(kUsage);
}

// Reads the command and then its pairs of option and value, checking the names against that
// command; whether a needed option is there is left to Required. When help is set, the result is
// empty and main does not use it.
Arguments Parse(int argc, char** argv, bool& help) {
    Arguments arguments;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for across all arguments before anything else, so help works beside a wrong command
    // or in place of a value.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") help = true;
    if (help) return arguments;
    if (args.empty()) UsageError("no command given");
    arguments.command = args[0];
    // Listed per command, so that --out is fine for build but an error for keygen.
    const std::map<std::string, std::vector<std::string>> allowed = {
        {"keygen", {"--public", "--private"}},
        {"build", {"--source", "--out", "--key", "--add", "--app", "--ship"}},
        {"verify", {"--dir", "--package", "--key"}},
    };
    const auto options = allowed.find(arguments.command);
    if (options == allowed.end()) UsageError("unknown command '" + arguments.command + "'");
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (std::find(options->second.begin(), options->second.end(), name) ==
            options->second.end())
            UsageError("'" + arguments.command + "' has no option '" + name + "'");
        if (i + 1 >= args.size()) UsageError(name + " needs a value");
        // Takes the next argument as it is, even one that starts with dashes, and steps past it:
        // in build --source a --out b, i goes from 1 to 2 here and the loop moves on to 3.
        const std::string& value = args[++i];
        // The repeatable options are picked out first; the others go through emplace, which
        // refuses a key already present, so a second --out is a usage error rather than a silent
        // override.
        if (name == "--add") {
            arguments.added.push_back(value);
        } else if (name == "--ship") {
            arguments.shipped.push_back(value);
            arguments.ship = true;
        }
        else if (!arguments.single.emplace(name, value).second)
            UsageError(name + " given twice");
    }
    return arguments;
}

// Absence is a usage error, exit code 1; an empty value counts as given.
std::string Required(const Arguments& arguments, const std::string& name) {
    const auto it = arguments.single.find(name);
    if (it == arguments.single.end()) UsageError("'" + arguments.command + "' needs " + name);
    return it->second;
}

std::optional<std::string> Optional(const Arguments& arguments, const std::string& name) {
    const auto it = arguments.single.find(name);
    if (it == arguments.single.end()) return std::nullopt;
    return it->second;
}

int Keygen(const Arguments& arguments) {
    const std::string publicFile = Required(arguments, "--public");
    const std::string privateFile = Required(arguments, "--private");
    WriteKeyPair(publicFile, privateFile);
    std::cout << "Wrote " << publicFile << " and " << privateFile << "\n";
    return kOk;
}

int Build(const Arguments& arguments) {
    BuildOptions options;
    options.source = Required(arguments, "--source");
    options.out = Required(arguments, "--out");
    // Read before the build starts, so an unusable key file stops it before any output is written.
    if (const auto key = Optional(arguments, "--key")) options.key = ReadPrivateKeyFile(*key);
    for (const std::string& added : arguments.added)
        options.added.push_back(ParseAddArgument(added));
    if (const auto app = Optional(arguments, "--app")) options.app = *app;
    // options.ship stays unset without --ship, so that the description's builtin flags apply;
    // BuildPackage treats a list that is set as the full choice.
    if (arguments.ship) {
        if (!options.app) UsageError("--ship needs --app");
        options.ship = arguments.shipped;
    }
    const BuildResult result = BuildPackage(options);
    std::cout << "Built " << result.manifest.package << " " << result.manifest.version << ": "
              << result.manifest.bundles.size() << " bundles, " << result.manifest.assets.size()
              << " assets" << (options.key ? ", signed" : ", unsigned") << "\n";
    return kOk;
}

int VerifyCommand(const Arguments& arguments) {
    VerifyOptions options;
    options.dir = Required(arguments, "--dir");
    options.package = Required(arguments, "--package");
    // An unusable key file throws BuildError and gives exit code 2, not 3, as it says nothing
    // about the package.
    if (const auto key = Optional(arguments, "--key")) options.key = ReadPublicKeyFile(*key);
    const VerifyReport report = VerifyPackage(options);
    // Problems go to stderr and the OK line to stdout, so a failed check prints nothing on stdout.
    for (const std::string& problem : report.problems) std::cerr << "FAILED: " << problem << "\n";
    if (!report.Ok()) return kVerifyFailed;
    std::cout << "OK " << options.package << " " << report.version << ": " << report.bundlesChecked
              << " bundles checked, " << report.bundlesAbsent << " not present, signature "
              << (report.signatureChecked ? "valid" : "not checked (no --key)") << "\n";
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    bool help = false;
    const Arguments arguments = Parse(argc, argv, help);
    if (help) {
        std::cout << kHelp;
        return kOk;
    }
    try {
        if (arguments.command == "keygen") return Keygen(arguments);
        if (arguments.command == "build") return Build(arguments);
        // Parse lets three commands through, so what is left here is verify.
        return VerifyCommand(arguments);
    } catch (const BuildError& error) {
        std::cerr << "package-builder: " << error.what() << "\n";
        return kBadInput;
    } catch (const OutputError& error) {
        std::cerr << "package-builder: " << error.what() << "\n";
        return kWriteFailed;
    } catch (const std::exception& error) {
        // Reached by exceptions that are neither of the two types above, which have to come first
        // because handlers are tried in order.
        std::cerr << "package-builder: internal error: " << engine::DescribeException(error)
                  << "\n";
        return kInternal;
    }
}
