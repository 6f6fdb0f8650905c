/*
 * Checks the lookup that tells whether a file ships inside the application. A JSON manifest in the
 * resources folder is read by the first query into tables kept per package, and the static helper
 * and both query services then answer from them alike. The static switch CompareFileCRC decides,
 * at the time of a query, whether the CRC text counts. A missing or broken manifest also counts as
 * read, so a test that changes the file must forget the old table before the new text has an
 * effect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot/packages/services/BuildinFileManifest.h"
#include "boot/packages/services/BuiltinFileHelper.h"
#include "boot/packages/services/GameQueryServices.h"
#include "boot/packages/services/WechatQueryServices.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/resources/Resources.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/HostileJson.h"
#include "tests/support/TempFolder.h"

namespace {

// Main and Extra both list "ui.bundle", with different CRCs, to show that packages do not mix. The
// last entry has an empty name and an empty CRC, which is accepted as an ordinary entry.
const char* const kManifest = R"({"BuildinFiles": [
    {"PackageName": "Main", "FileName": "ui.bundle", "FileCRC32": "12ab34CD"},
    {"PackageName": "Main", "FileName": "a_gameres_audio_b.bundle", "FileCRC32": "777"},
    {"PackageName": "Extra", "FileName": "ui.bundle", "FileCRC32": "1"},
    {"PackageName": "Main", "FileName": "", "FileCRC32": ""}
]})";

// An engine over a temporary application folder (the table not read yet and the switch off, as
// every engine's end leaves them).
class BuiltinFileTable : public ::testing::Test {
protected:
    // Writes the file and nothing more. A table that was already read keeps its answers until
    // Forget is called.
    void PutManifest(const std::string& json) const {
        testsupport::WriteFile(folder / "app" / "resources" / "BuildinFileManifest.json", json);
    }
    // Drops both layers, the helper's table and the assets loaded through Resources, so that the
    // next query goes back to the file on disk.
    void Forget() const {
        BuiltinFileHelper::Clear();
        engine::Resources::UnloadAll();
    }

    // The order of these members matters. They are destroyed in reverse, so the engine ends while
    // its folder still exists and the capture still listens, and the capture is already in place
    // when the engine starts.
    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    engine::Engine engine{testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock)};
};

// One question and its answer: crc is the text passed with the query, not the one in the manifest,
// and compareCrc is the value of the switch while it is asked.
struct QueryCase {
    std::string package, file, crc;
    bool compareCrc;
    bool expected;
};

TEST_F(BuiltinFileTable, AnswersFromTheManifestWithAndWithoutTheCrcCheck) {
    PutManifest(kManifest);
    const std::vector<QueryCase> cases = {
        {"Main", "ui.bundle", "12ab34CD", false, true},
        {"Main", "ui.bundle", "anything", false, true},
        {"Main", "ui.bundle", "", false, true},
        {"Main", "ui.bundle", "12ab34CD", true, true},
        {"Main", "ui.bundle", "12AB34CD", true, false},  // letter case counts
        {"Main", "ui.bundle", "12ab34CD ", true, false},
        {"Main", "ui.bundle", "", true, false},
        {"Main", "a_gameres_audio_b.bundle", "777", true, true},
        {"Main", "", "", true, true},  // an empty name is a name like any other
        {"Extra", "ui.bundle", "1", true, true},
        {"Extra", "a_gameres_audio_b.bundle", "777", false, false},  // tables are per package
        {"main", "ui.bundle", "12ab34CD", false, false},
        {"Main", "UI.bundle", "12ab34CD", false, false},
        {"Nope", "ui.bundle", "12ab34CD", false, false},
        {"", "", "", false, false},
    };
    GameQueryServices game;
    WechatQueryServices miniGame;
    // Through the manager's interfaces, as it asks.
    assets::BuiltinFileQueryService& builtin = game;
    assets::MiniGameFileQueryService& web = miniGame;
    for (const auto& c : cases) {
        // The table stays loaded through the loop while the switch changes, so it must be looked
        // at by each query. With it off, the CRC "anything" still finds ui.bundle. With it on,
        // CRCs are compared as texts, and "12AB34CD" does not match "12ab34CD".
        GameQueryServices::CompareFileCRC = c.compareCrc;
        const std::string label =
            c.package + "/" + c.file + " crc=" + c.crc + (c.compareCrc ? " compared" : " ignored");
        // The same question goes through the helper and both services, which must not differ for
        // any case.
        EXPECT_EQ(BuiltinFileHelper::FileExists(c.package, c.file, c.crc), c.expected) << label;
        EXPECT_EQ(builtin.Query(c.package, c.file, c.crc), c.expected) << label;
        EXPECT_EQ(web.Query(c.package, c.file, c.crc), c.expected) << label;
    }
    // A file or package that is not listed is a plain false and leaves no error in the console.
    EXPECT_TRUE(capture.Sink().Messages(engine::LogKind::Error).empty());
}

TEST_F(BuiltinFileTable, IsReadOnceByTheFirstQuery) {
    PutManifest(kManifest);
    EXPECT_TRUE(BuiltinFileHelper::FileExists("Main", "ui.bundle", ""));
    // A changed asset is not read again, neither by queries nor by a second Init.
    PutManifest(R"({"BuildinFiles": [{"PackageName": "Main", "FileName": "new.bundle",
                                      "FileCRC32": "1"}]})");
    engine::Resources::UnloadAll();
    // Init finds the table already filled and leaves it alone, even though the loaded assets were
    // dropped just before.
    BuiltinFileHelper::Init();
    EXPECT_TRUE(BuiltinFileHelper::FileExists("Main", "ui.bundle", ""));
    EXPECT_FALSE(BuiltinFileHelper::FileExists("Main", "new.bundle", ""));

    // Now the second manifest is read. It replaces the first instead of adding to it, so the old
    // file is gone.
    Forget();
    EXPECT_FALSE(BuiltinFileHelper::FileExists("Main", "ui.bundle", ""));
    EXPECT_TRUE(BuiltinFileHelper::FileExists("Main", "new.bundle", ""));
}

TEST_F(BuiltinFileTable, WithoutAManifestNoFileShips) {
    GameQueryServices game;
    // Both settings of the switch are tried, because with no entry to find the CRC must not
    // matter.
    for (const bool compare : {false, true}) {
        GameQueryServices::CompareFileCRC = compare;
        EXPECT_FALSE(game.Query("Main", "ui.bundle", "12ab34CD"));
        EXPECT_FALSE(WechatQueryServices().Query("Main", "ui.bundle", "12ab34CD"));
    }
    // Missing is not an error, and the table is not looked for again on each query.
    EXPECT_TRUE(capture.Sink().Messages(engine::LogKind::Error).empty());
    // A manifest that appears after the first query goes unnoticed: having found none is
    // remembered like a finished read.
    PutManifest(kManifest);
    EXPECT_FALSE(game.Query("Main", "ui.bundle", "12ab34CD"));

    PutManifest(R"({"BuildinFiles": []})");
    Forget();
    EXPECT_FALSE(game.Query("Main", "ui.bundle", "12ab34CD"));
    // An object without the list is treated like an empty list, not as a format error.
    PutManifest(R"({})");
    Forget();
    EXPECT_FALSE(game.Query("Main", "ui.bundle", "12ab34CD"));
}

TEST_F(BuiltinFileTable, ADuplicateNameFailsTheFirstQueryAndLeavesTheEntriesBeforeIt) {
    // The same file name in Extra and Main is no duplicate. The fourth entry clashes with the
    // third, and reading stops there, so the fifth is never added.
    PutManifest(R"({"BuildinFiles": [
        {"PackageName": "Main", "FileName": "first.bundle", "FileCRC32": "1"},
        {"PackageName": "Extra", "FileName": "dup.bundle", "FileCRC32": "2"},
        {"PackageName": "Main", "FileName": "dup.bundle", "FileCRC32": "3"},
        {"PackageName": "Main", "FileName": "dup.bundle", "FileCRC32": "4"},
        {"PackageName": "Main", "FileName": "after.bundle", "FileCRC32": "5"}
    ]})");
    GameQueryServices game;
    // Caught by hand because the text is compared as well. The query raises although it asks for
    // the first entry, which was read before the clash.
    try {
        (void)game.Query("Main", "first.bundle", "1");
        ADD_FAILURE() << "a duplicate must raise";
    } catch (const engine::ArgumentError& error) {
        EXPECT_STREQ(error.what(),
                     "BuildinFileManifest: the package \"Main\" lists the file \"dup.bundle\" "
                     "twice");
    }
    // Later queries answer from what was read, and raise nothing.
    GameQueryServices::CompareFileCRC = true;
    EXPECT_TRUE(game.Query("Main", "first.bundle", "1"));
    EXPECT_TRUE(game.Query("Extra", "dup.bundle", "2"));
    EXPECT_TRUE(game.Query("Main", "dup.bundle", "3"));  // the first listing holds
    // With the CRC compared, "3" and "4" tell the two listings apart: the refused duplicate did
    // not overwrite the stored one.
    EXPECT_FALSE(game.Query("Main", "dup.bundle", "4"));
    EXPECT_FALSE(game.Query("Main", "after.bundle", "5"));
}

TEST_F(BuiltinFileTable, AnUnreadableManifestIsAFormatErrorOnce) {
    // In order: text that is not JSON, a list at the top, an object in place of the list, an
    // element that is no object, a missing field, a number for a text and a null for a text.
    const std::vector<std::string> broken = {
        "{not json",
        R"([1, 2])",
        R"({"BuildinFiles": {"PackageName": "Main"}})",
        R"({"BuildinFiles": ["Main/ui.bundle"]})",
        R"({"BuildinFiles": [{"PackageName": "Main", "FileName": "ui.bundle"}]})",
        R"({"BuildinFiles": [{"PackageName": "Main", "FileName": 5, "FileCRC32": "1"}]})",
        R"({"BuildinFiles": [{"PackageName": null, "FileName": "a", "FileCRC32": "1"}]})",
    };
    for (const auto& json : broken) {
        PutManifest(json);
        // Needed in each round, since the failed read of the previous text counts as done and the
        // new one would not be looked at.
        Forget();
        EXPECT_THROW((void)BuiltinFileHelper::FileExists("Main", "ui.bundle", "1"),
                     engine::FormatError)
            << json;
        // The second query does not raise again. It answers false, so nothing of the broken text
        // was kept as an entry.
        EXPECT_FALSE(BuiltinFileHelper::FileExists("Main", "ui.bundle", "1")) << json;
    }
}

// Fields are found by their key, so their order inside an element is free and the unknown field
// "Extra" is ignored. The elements themselves keep the order of the list and are not sorted: "b"
// stays before "a".
TEST(BuildinFileManifest, ReadsTheThreeTextsOfEachElementInOrder) {
    const auto manifest = BuildinFileManifest::FromJson(nlohmann::json::parse(R"({
        "BuildinFiles": [
            {"PackageName": "Main", "FileName": "b", "FileCRC32": "2", "Extra": 1},
            {"FileCRC32": "1", "FileName": "a", "PackageName": "Main"}
        ]})"));
    EXPECT_EQ(manifest.BuildinFiles,
              (std::vector<BuildinFileManifest::Element>{{"Main", "b", "2"}, {"Main", "a", "1"}}));
    EXPECT_TRUE(BuildinFileManifest().BuildinFiles.empty());
    // Null stands for an empty list here, whereas an object in the same place is a format error.
    EXPECT_TRUE(BuildinFileManifest::FromJson(nlohmann::json::parse(R"({"BuildinFiles": null})"))
                    .BuildinFiles.empty());
}

// Hostile values: refused before anything prints them, and an error line quotes only a prefix.
TEST(BuildinFileManifest, DeepOrLongValuesGiveShortFormatErrors) {
    // The whole message is compared, which fixes the limit at 512 levels as well as the wording.
    EXPECT_EQ(testsupport::FormatErrorOf([] {
                  (void)BuildinFileManifest::FromJson(testsupport::DeeplyNested("BuildinFiles"));
              }),
              "BuildinFileManifest: the JSON nests deeper than 512 levels");
    // A long list stands where the package name should be a text. The message must stay under 160
    // characters and end in "...", so it cannot contain the whole value.
    const std::string error = testsupport::FormatErrorOf([] {
        (void)BuildinFileManifest::FromJson(nlohmann::json::object(
            {{"BuildinFiles", nlohmann::json::array({testsupport::LongList("PackageName")})}}));
    });
    EXPECT_LT(error.size(), 160u) << error;
    EXPECT_TRUE(error.ends_with("...")) << error;
}

}  // namespace
