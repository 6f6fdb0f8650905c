/*
 * Feeds library descriptions to CodeLoader and checks which are accepted. A description is a small
 * JSON document with a format number, a library name, a version and an abi fingerprint. The tests
 * build these from the table of carried libraries, alter one part, register the bytes in one of
 * two modes, then compare the result code and the list of registered names. Registrations live
 * with the engine the fixture creates, so a test that needs an empty list midway has to replace
 * that engine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/hotupdate/CarriedLibraries.h"
#include "platform/hotupdate/CodeLoader.h"
#include "tests/platform/hotupdate/ModuleBytes.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace hotupdate {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters one for one, without a terminator, so a malformed document reaches the
// loader just as written.
Bytes BytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

Bytes Describe(const std::string& library, const std::string& version, const std::string& abi,
               nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json doc = {{"format", 1}, {"library", library}, {"version", version}, {"abi", abi}};
    // update adds new keys and overwrites those already present, so extra can extend the document
    // or replace a standard field.
    doc.update(extra);
    return BytesOf(doc.dump());
}

Bytes Describe(const CarriedLibrary& library, nlohmann::json extra = nlohmann::json::object()) {
    return Describe(std::string(library.name), std::string(library.version),
                    std::string(library.abi), std::move(extra));
}

class LibraryMetadataTest : public ::testing::Test {
protected:
    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    // Declared last so that it is built after the folder it works in and destroyed before that
    // folder goes.
    std::unique_ptr<engine::Engine> engine = MakeEngine();

    std::unique_ptr<engine::Engine> MakeEngine() {
        return std::make_unique<engine::Engine>(
            testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));
    }

    static const CarriedLibrary& Library(std::string_view name) {
        // Throws instead of returning null, so a misspelt name ends the test with a message and
        // not with a null dereference.
        const CarriedLibrary* library = FindCarriedLibrary(name);
        if (library == nullptr) throw std::runtime_error("not carried: " + std::string(name));
        return *library;
    }
};

TEST_F(LibraryMetadataTest, TheApplicationCarriesFifteenLibrariesWithTheEventBusSixth) {
    const auto libraries = CarriedLibraries();
    ASSERT_EQ(libraries.size(), 15u);
    EXPECT_EQ(libraries[5].name, "EventDispatcher.dll");
    for (const CarriedLibrary& library : libraries) {
        EXPECT_TRUE(library.name.ends_with(".dll")) << library.name;
        EXPECT_EQ(library.abi.size(), 64u) << library.name;
        // Compares addresses, not contents: the lookup must return the table's own entry. Two
        // entries of the same name would fail here too.
        EXPECT_EQ(FindCarriedLibrary(library.name), &library);
    }
}

TEST_F(LibraryMetadataTest, TheBuildsDescriptionsRegisterInOrderAndOnlyOnce) {
    for (const CarriedLibrary& library : CarriedLibraries()) {
        const Bytes bytes =
            testing::ReadBytes(std::filesystem::path(HOTUPDATE_METADATA_DIR) / library.name);
        // The file from the build must match the generated text byte for byte; a change in spacing
        // or key order fails as well.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), WriteLibraryDescription(library));
        EXPECT_EQ(CodeLoader::RegisterMetadata(bytes, MetadataMode::SuperSet), MetadataResult::Ok)
            << library.name;
        EXPECT_EQ(CodeLoader::RegisterMetadata(bytes, MetadataMode::SuperSet),
                  MetadataResult::AlreadyRegistered)
            << library.name;
    }
    std::vector<std::string> expected;
    for (const CarriedLibrary& library : CarriedLibraries()) expected.emplace_back(library.name);
    // The names come back in the order of registration, and the repeated calls above must not have
    // added a second entry.
    EXPECT_EQ(CodeLoader::RegisteredMetadata(), expected);
}

TEST_F(LibraryMetadataTest, RegistrationsBelongToTheirEngine) {
    const Bytes bytes = Describe(Library("Tasks.dll"));
    EXPECT_EQ(CodeLoader::RegisterMetadata(bytes, MetadataMode::Consistent), MetadataResult::Ok);
    // The reset must come first: the assignment alone would build the second engine while the
    // first still exists.
    engine.reset();
    engine = MakeEngine();
    EXPECT_TRUE(CodeLoader::RegisteredMetadata().empty());
    EXPECT_EQ(CodeLoader::RegisterMetadata(bytes, MetadataMode::Consistent), MetadataResult::Ok);
}

TEST_F(LibraryMetadataTest, RefusedDescriptionsAreNotRecorded) {
    const CarriedLibrary& json = Library("Json.dll");
    const std::string name(json.name), version(json.version), abi(json.abi);
    std::string otherAbi = abi;
    // Changes one digit and keeps the length, so the fingerprint stays well formed and the answer
    // is a mismatch, not a bad format. A leading '0' becomes '1', anything else becomes '0'.
    otherAbi[0] = otherAbi[0] == '0' ? '1' : '0';
    EXPECT_EQ(
        CodeLoader::RegisterMetadata(Describe(name, version + ".1", abi), MetadataMode::SuperSet),
        MetadataResult::VersionMismatch);
    EXPECT_EQ(
        CodeLoader::RegisterMetadata(Describe(name, version, otherAbi), MetadataMode::SuperSet),
        MetadataResult::FingerprintMismatch);
    EXPECT_TRUE(CodeLoader::RegisteredMetadata().empty());
    // The fingerprint's case does not matter; the refusals above left the name free.
    std::string upper = abi;
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(
        CodeLoader::RegisterMetadata(Describe(name, version, upper), MetadataMode::Consistent),
        MetadataResult::Ok);
}

TEST_F(LibraryMetadataTest, OnlySuperSetModeAcceptsMoreThanTheApplicationHolds) {
    const CarriedLibrary& events = Library("EventDispatcher.dll");
    // Name, version and fingerprint stay those of the carried library, so the symbols list alone
    // makes the two modes differ.
    const nlohmann::json extra = {{"symbols", {"EventDispatcher::Send", "EventDispatcher::Later"}}};
    EXPECT_EQ(CodeLoader::RegisterMetadata(Describe(events, extra), MetadataMode::Consistent),
              MetadataResult::BadFormat);
    // Ok, and not AlreadyRegistered, also shows that the refusal above recorded nothing.
    EXPECT_EQ(CodeLoader::RegisterMetadata(Describe(events, extra), MetadataMode::SuperSet),
              MetadataResult::Ok);

    // The short fingerprint passes in SuperSet mode: no carried entry exists to compare it with.
    const Bytes stranger = Describe("Physics.Extra.dll", "2.0.0", "abcdef");
    EXPECT_EQ(CodeLoader::RegisterMetadata(stranger, MetadataMode::Consistent),
              MetadataResult::UnknownLibrary);
    EXPECT_EQ(CodeLoader::RegisterMetadata(stranger, MetadataMode::SuperSet), MetadataResult::Ok);
    EXPECT_EQ(CodeLoader::RegisterMetadata(stranger, MetadataMode::SuperSet),
              MetadataResult::AlreadyRegistered);
}

class BadDescriptionTest : public LibraryMetadataTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(BadDescriptionTest, IsBadFormatInEitherMode) {
    // Both modes run against the same engine, so the second answer also depends on the first
    // refusal leaving no trace.
    for (MetadataMode mode : {MetadataMode::Consistent, MetadataMode::SuperSet})
        EXPECT_EQ(CodeLoader::RegisterMetadata(BytesOf(GetParam()), mode),
                  MetadataResult::BadFormat)
            << MetadataModeName(mode);
    EXPECT_TRUE(CodeLoader::RegisteredMetadata().empty());
}

// The first four are not a complete JSON object; the others each have one field missing, of the
// wrong type or with a bad value. "xyz1" is not hexadecimal and "abc" has an odd number of digits,
// and both are bad format rather than a fingerprint mismatch. "\x7f" stands in a literal of its
// own because the hex escape would otherwise take in the E of "ELF".
INSTANTIATE_TEST_SUITE_P(
    Documents, BadDescriptionTest,
    ::testing::Values("",
                      "\x7f"
                      "ELF\x02\x01",
                      "[1, 2]", "{\"format\":1,\"library\":\"Tasks.dll\"",
                      R"({"library":"Tasks.dll","version":"1.0.0","abi":"ab"})",
                      R"({"format":2,"library":"Tasks.dll","version":"1.0.0","abi":"ab"})",
                      R"({"format":"1","library":"Tasks.dll","version":"1.0.0","abi":"ab"})",
                      R"({"format":1,"library":"","version":"1.0.0","abi":"ab"})",
                      R"({"format":1,"library":"Tasks.dll","version":1,"abi":"ab"})",
                      R"({"format":1,"library":"Tasks.dll","version":"1.0.0","abi":"xyz1"})",
                      R"({"format":1,"library":"Tasks.dll","version":"1.0.0","abi":"abc"})",
                      R"({"format":1,"library":"Tasks.dll","version":"1.0.0"})"));

}  // namespace
}  // namespace hotupdate
