/*
 * Exercises a key-value settings file by setting values, saving, and opening a second object on
 * the same path to see what reached the disk. The fixture gives a test its own folder and a
 * console capture, so error lines can be compared word for word or shown to be absent. Damaged and
 * unreadable targets are prepared before the object is constructed, because loading and its error
 * line happen in the constructor. The last test goes through the static facade while an Engine is
 * alive and shows that the engine's shutdown writes the file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/StoredSettings.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace engine {
namespace {

using testing::TempFolder;

class StoredSettingsFile : public ::testing::Test {
protected:
    ScopedConsoleCapture capture;
    TempFolder folder;
    // The "nested" folder does not exist at first, so a test that saves without creating it relies
    // on SettingsFile to do so.
    std::filesystem::path path = folder.Path() / "nested" / "settings.json";

    // Iterating throws when the folder is missing, so call this only after a save.
    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path.parent_path()))
            names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(StoredSettingsFile, ValuesRoundTripThroughTheFileWithoutTempLeftovers) {
    {
        // This object is gone before the second one opens the path, so the values read back come
        // from the file.
        SettingsFile s(path);
        s.SetInt("LanguageType", 2);
        s.SetFloat("volume", 0.75f);
        // A float without a fraction must still read back as a float, however its number is
        // spelled in the JSON text.
        s.SetFloat("whole", 5.0f);
        s.SetString("name", "玩家一");
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
        ASSERT_TRUE(s.Save());
    }
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"settings.json"}));
    SettingsFile again(path);
    EXPECT_EQ(again.GetInt("LanguageType"), 2);
    EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.75f);
    EXPECT_FLOAT_EQ(again.GetFloat("whole"), 5.0f);
    EXPECT_EQ(again.GetString("name"), "玩家一");
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_TRUE(capture.Sink().Entries().empty());
}

TEST_F(StoredSettingsFile, TypedReadsFallBackToTheDefault) {
    SettingsFile s(path);
    s.SetInt("i", 7);
    s.SetFloat("f", 1.5f);
    s.SetString("s", "text");
    struct Case {
        const char* key;
        int i;
        float f;
        std::string str;
    };
    // A key answers only the getter of the type it was stored with, without conversion: "i" holds
    // 7, so GetInt gives 7 while GetFloat gives -1.0f and GetString gives "dflt".
    const Case cases[] = {
        {"i", 7, -1.0f, "dflt"},
        {"f", -1, 1.5f, "dflt"},
        {"s", -1, -1.0f, "text"},
        {"missing", -1, -1.0f, "dflt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.GetInt(c.key, -1), c.i) << c.key;
        EXPECT_EQ(s.GetFloat(c.key, -1.0f), c.f) << c.key;
        EXPECT_EQ(s.GetString(c.key, "dflt"), c.str) << c.key;
    }
    // JSON has no number for NaN, so setting one must leave no key behind.
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(s.HasKey("nan"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("i"));
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(SettingsFile(path).HasKey("s"));
}

TEST_F(StoredSettingsFile, NumbersOutsideTheReadTypeGiveTheDefault) {
    // Values only a hand-edited or foreign file holds.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::trunc)
        << R"({"maxUnsigned": 18446744073709551615, "overInt": 4294967296, "underInt": -2147483649,)"
        << R"( "minInt": -2147483648, "maxInt": 2147483647, "overFloat": 1e300, "tiny": 1e-3})";
    SettingsFile s(path);
    struct Case {
        const char* key;
        int i;
        float f;
    };
    // Numbers are range-checked, not narrowed: 4294967296 is 2^32 and would wrap to 0 as a 32-bit
    // int, but the default -7 comes back. Integers that fit, such as 2147483647, still do not read
    // as floats.
    const Case cases[] = {
        {"maxUnsigned", -7, -7.0f},    {"overInt", -7, -7.0f},
        {"underInt", -7, -7.0f},       {"minInt", -2147483647 - 1, -7.0f},
        {"maxInt", 2147483647, -7.0f}, {"overFloat", -7, -7.0f},
        {"tiny", -7, 1e-3f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.GetInt(c.key, -7), c.i) << c.key;
        EXPECT_EQ(s.GetFloat(c.key, -7.0f), c.f) << c.key;
    }
    EXPECT_TRUE(capture.Sink().Messages(LogKind::Error).empty());
}

TEST_F(StoredSettingsFile, CorruptFileGivesOneErrorLineAndStartsEmpty) {
    // The array and the string are valid JSON but no objects, the empty text is no JSON at all,
    // and 1e400 is beyond the range of a double. They all end in the same message.
    const char* contents[] = {"{not json", "[1, 2, 3]", "\"text\"", "", R"({"a": 1e400})"};
    for (const char* text : contents) {
        capture.Sink().Clear();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::trunc) << text;
        SettingsFile s(path);
        const auto errors = capture.Sink().Messages(LogKind::Error);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(errors[0], "Stored settings \"" + path.string() +
                                 "\" are not a JSON object; starting empty.");
        EXPECT_FALSE(s.HasKey("anything"));
        // A file that could not be parsed does not block saving: it is replaced by a valid one.
        s.SetInt("fresh", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(SettingsFile(path).GetInt("fresh"), 1);
    }
}

TEST_F(StoredSettingsFile, DeeplyNestedValueIsDroppedWithoutHarm) {
    std::filesystem::create_directories(path.parent_path());
    // The brackets nest 50000 deep, where plain recursion could exhaust the stack. Only this value
    // is lost; its neighbour "n" still reads as 3.
    std::ofstream(path, std::ios::trunc)
        << R"({"deep": )" << std::string(50000, '[') << std::string(50000, ']') << R"(, "n": 3})";
    SettingsFile s(path);
    EXPECT_FALSE(s.HasKey("deep"));
    EXPECT_EQ(s.GetInt("n"), 3);
}

TEST_F(StoredSettingsFile, UnwritableFolderFailsWithAnErrorAndKeepsTheValues) {
    std::filesystem::create_directories(folder.Path() / "blocker");
    // A directory where the file should be: the rename cannot replace it.
    const auto target = folder.Path() / "blocker";
    SettingsFile s(target);
    EXPECT_EQ(capture.Sink().Messages(LogKind::Error),
              (std::vector<std::string>{"Stored settings \"" + target.string() +
                                        "\" cannot be read; starting empty."}));
    capture.Sink().Clear();
    s.SetInt("k", 3);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(capture.Sink().Messages(LogKind::Error),
              (std::vector<std::string>{"Stored settings \"" + target.string() +
                                        "\" could not be replaced."}));
    EXPECT_EQ(s.GetInt("k"), 3);
    EXPECT_TRUE(s.Dirty());
    // The temporary file beside the target is removed even though the rename failed.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "blocker.tmp"));
}

TEST(StoredSettingsFacade, UsesTheEnginesFolderAndIsSavedAtShutdown) {
    ScopedConsoleCapture capture;
    TempFolder folder;
    {
        // Nothing in this scope calls Save, so the file found below was written when the engine
        // was destroyed.
        Engine e(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));
        StoredSettings::SetInt("LanguageType", 1);
        EXPECT_TRUE(StoredSettings::HasKey("LanguageType"));
    }
    const auto file = folder.Path() / "data" / kStoredSettingsFileName;
    ASSERT_TRUE(std::filesystem::exists(file));
    Engine e(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));
    EXPECT_EQ(StoredSettings::GetInt("LanguageType"), 1);
    StoredSettings::DeleteAll();
    EXPECT_TRUE(StoredSettings::Save());
    // Reads the disk through a separate object, past whatever the facade holds in memory.
    EXPECT_FALSE(SettingsFile(file).HasKey("LanguageType"));
}

}  // namespace
}  // namespace engine
