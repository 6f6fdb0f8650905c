// The language table: reading its asset form, the indexes, lookups by the current language, and
// the sample application's shipped table holding every text the launcher shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot/language/LanguageConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/StoredSettings.h"
#include "platform/resources/Assets.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SettingsAsset.h"
#include "tests/support/HostileJson.h"
#include "tests/support/TempFolder.h"

namespace {

using Row = LanguageConfig::LanguageValue;

// Each row is given as id, Chinese, English, Traditional. OnInit builds the two indexes that the
// lookups use, so it has to run after the rows are in place.
LanguageConfig Table(std::vector<Row> rows) {
    LanguageConfig table;
    table.languageConfig = std::move(rows);
    table.OnInit();
    return table;
}

// Lookups take the language from the process-wide boot settings, so the fixture installs its own
// and clears both these and the language table afterwards, leaving nothing for the next test.
class LanguageTableTest : public ::testing::Test {
protected:
    LanguageTableTest() { SetCurrentBootConfig(boot); }
    ~LanguageTableTest() override {
        SetCurrentBootConfig(nullptr);
        SetCurrentLanguageConfig(nullptr);
    }
    // Changes the installed settings in place, so the next lookup sees it without another install.
    // It takes a plain number so that tests can also set values that no named language has.
    void Speak(int language) { boot->LanguageType = static_cast<LanguageType>(language); }

    std::shared_ptr<BootConfig> boot = std::make_shared<BootConfig>();
};

TEST_F(LanguageTableTest, LookupsFollowTheCurrentLanguageAtEachCall) {
    const LanguageConfig table =
        Table({{2, "清除", "Clear", "清除繁"}, {3, "退出", "Quit", "退出繁"}});
    struct Case {
        int language;
        const char* byId;
        const char* byKey;
    };
    // Numbers 0, 1 and 2 choose Simplified Chinese, English and Traditional Chinese. Any other
    // number tried here, 7 or -1, gives the English text instead of failing.
    const std::vector<Case> cases = {
        {0, "清除", "退出"},  {1, "Clear", "Quit"},  {2, "清除繁", "退出繁"},
        {7, "Clear", "Quit"}, {-1, "Clear", "Quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Speak(c.language);
        EXPECT_EQ(table.GetStr(2), c.byId);
        EXPECT_EQ(table.GetStr(std::string("退出")), c.byKey);
    }
    // Without loaded boot settings the launcher's start language applies.
    SetCurrentBootConfig(nullptr);
    EXPECT_EQ(table.GetStr(2), "Clear");
}

TEST_F(LanguageTableTest, MissingRowsAndTextsAreEmpty) {
    // The row has Chinese and Traditional texts but no English one. The lookup must still give an
    // empty string and not fall back to another column, so callers have to cope with empty texts.
    const LanguageConfig table = Table({{2, "清除", "", "清除繁"}});
    Speak(1);
    EXPECT_EQ(table.GetStr(2), "");                     // the row has no English text
    EXPECT_EQ(table.GetStr(99), "");                    // no such id
    EXPECT_EQ(table.GetStr(std::string("清除 ")), "");  // keys compare exactly
    EXPECT_EQ(table.GetStr(std::string("")), "");

    LanguageConfig notIndexed;
    notIndexed.languageConfig = {{2, "清除", "Clear", "清除繁"}};
    EXPECT_EQ(notIndexed.GetStr(2), "");  // OnInit has not run
}

TEST_F(LanguageTableTest, LaterDuplicatesWinAndASecondIndexingChangesNothing) {
    // Four rows, with id 2 and the key 确定 each used twice, leave three entries in each index: ids
    // 2, 5, 6 and keys 清除, 确定, 清除二. The indexes are filled separately, so a row that lost its
    // place in one can still be found through the other: id 2 gives "second" while 清除 still gives
    // "first".
    LanguageConfig table = Table({{2, "清除", "first", ""},
                                  {5, "确定", "OK one", ""},
                                  {2, "清除二", "second", ""},
                                  {6, "确定", "OK two", ""}});
    Speak(1);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(table.GetStr(2), "second");
        EXPECT_EQ(table.GetStr(std::string("确定")), "OK two");
        EXPECT_EQ(table.GetStr(5), "OK one");
        EXPECT_EQ(table.GetStr(std::string("清除")), "first");
        EXPECT_EQ(table.languageDict.size(), 3u);
        EXPECT_EQ(table.chineseKeyDict.size(), 3u);
        // Indexes the same rows again; the second pass then expects the same answers and sizes, so
        // entries must be replaced and not added.
        table.OnInit();
    }
}

TEST_F(LanguageTableTest, TheProcessTableAnswersEmptyUntilOneIsLoaded) {
    // No table is installed at this point, and asking for a text must be harmless: the launcher
    // can need texts before its table is loaded.
    Speak(1);
    EXPECT_EQ(CurrentLanguageText(2), "");
    EXPECT_EQ(CurrentLanguageText(std::string("提示")), "");
    SetCurrentLanguageConfig(std::make_shared<LanguageConfig>(Table({{2, "提示", "Notice", ""}})));
    EXPECT_EQ(CurrentLanguageText(2), "Notice");
    EXPECT_EQ(CurrentLanguageText(std::string("提示")), "Notice");
}

TEST(LanguageConfigJson, ReadsRowsInOrderWithEmptyTextsForMissingOnes) {
    // The rows show the ways a field can be absent: row 1 has a null English and no Traditional
    // text, and row 2 has nothing at all. Missing texts become empty strings and a missing id
    // becomes 0.
    const auto table = LanguageConfig::FromJson(nlohmann::json::parse(R"({"languageConfig": [
        {"Key": 2, "Chinese": "甲", "English": "A", "Traditional": "甲繁"},
        {"Key": -4, "Chinese": "乙", "English": null},
        {}]})"));
    ASSERT_EQ(table.languageConfig.size(), 3u);
    EXPECT_EQ(table.languageConfig[0].Key, 2);
    EXPECT_EQ(table.languageConfig[0].Traditional, "甲繁");
    EXPECT_EQ(table.languageConfig[1].Key, -4);
    EXPECT_EQ(table.languageConfig[1].English, "");
    EXPECT_EQ(table.languageConfig[1].Traditional, "");
    EXPECT_EQ(table.languageConfig[2].Key, 0);
    // Reading the JSON does not build the indexes, so whoever loads a table has to call OnInit
    // before looking anything up.
    EXPECT_TRUE(table.languageDict.empty());
    EXPECT_TRUE(LanguageConfig::FromJson(nlohmann::json::object()).languageConfig.empty());
}

TEST(LanguageConfigJson, WrongTypesAreFormatErrorsNamingTheirPlace) {
    // Rows are counted from 0, so a bad second row is reported as row 1. The ids 2147483648 and
    // -2147483649 lie one step outside the 32-bit integer range and must be refused, not wrapped;
    // 2.5 is refused, not rounded.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"([])", "expected a JSON object"},
        {R"({"languageConfig": {}})", "\"languageConfig\" is not a list"},
        {R"({"languageConfig": [5]})", "row 0 is not an object"},
        {R"({"languageConfig": [{}, {"Key": "2"}]})", "row 1 field \"Key\""},
        {R"({"languageConfig": [{"Key": 2.5}]})", "row 0 field \"Key\""},
        {R"({"languageConfig": [{"Key": 2147483648}]})", "row 0 field \"Key\""},
        {R"({"languageConfig": [{"Key": -2147483649}]})", "row 0 field \"Key\""},
        {R"({"languageConfig": [{"Chinese": 1}]})", "row 0 field \"Chinese\""},
        {R"({"languageConfig": [{"English": ["x"]}]})", "row 0 field \"English\""},
        {R"({"languageConfig": [{"Traditional": true}]})", "row 0 field \"Traditional\""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        try {
            (void)LanguageConfig::FromJson(nlohmann::json::parse(text));
            // Reached only when the text was accepted. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const engine::FormatError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

TEST(LanguageChoiceOfTheTable, DeviceLanguageDecidesWhileNothingIsStored) {
    // A fresh data folder means that no language choice is stored yet, so the device language
    // decides in the loop below.
    testsupport::TempFolder folder;
    engine::EngineOptions options;
    options.applicationFolder = folder / "app";
    options.persistentDataFolder = folder / "data";
    options.realtimeClock = [] { return 0.0; };
    engine::Engine engine(options);
    // Japanese stands for the languages without a text column of their own; it ends up as
    // Simplified Chinese, not English.
    const std::vector<std::pair<engine::SystemLanguage, LanguageType>> cases = {
        {engine::SystemLanguage::Japanese, LanguageType::LT_SimplifiedChinese},
        {engine::SystemLanguage::English, LanguageType::LT_English},
        {engine::SystemLanguage::ChineseTraditional, LanguageType::LT_TraditionalChinese},
        {engine::SystemLanguage::ChineseSimplified, LanguageType::LT_SimplifiedChinese},
    };
    for (const auto& [device, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(device));
        engine::Application::SetLanguage(device);
        EXPECT_EQ(LanguageConfig::GetSystemLanguage(), expected);
        EXPECT_EQ(LanguageConfig::LoadCurrentLanguage(), expected);
    }
    LanguageConfig::SaveCurrentLanguage(LanguageType::LT_TraditionalChinese);
    EXPECT_EQ(engine::StoredSettings::GetInt("LanguageType", -1), 2);
    // The loop left the device on Simplified Chinese, so Traditional Chinese can only come from
    // the stored choice, which now takes precedence over the device.
    EXPECT_EQ(LanguageConfig::LoadCurrentLanguage(), LanguageType::LT_TraditionalChinese);
}

// Every id and Chinese key the launcher looks up must have a row in the shipped table, with a text
// in each language, and the ids' placeholders must fit the arguments their callers pass.
TEST(ShippedLanguageTable, HoldsEveryTextTheLauncherShows) {
    // Only the data folder is temporary; the application folder is the sample's own, so the table
    // is loaded through the engine's resources just as it ships.
    testsupport::TempFolder folder;
    engine::EngineOptions options;
    options.applicationFolder = GC_SAMPLE_APP_DIR;
    options.persistentDataFolder = folder / "data";
    options.realtimeClock = [] { return 0.0; };
    engine::Engine engine(options);

    const auto asset = engine::Resources::Load<engine::SettingsAsset>(LanguageConfig::ResourcePath);
    ASSERT_TRUE(asset);
    LanguageConfig table = LanguageConfig::FromJson(asset->Data());
    table.OnInit();

    // Each pair is a row's id and the number of arguments its callers pass. For {80, 4} each of
    // the three texts must contain {0} to {3} and neither {4} nor {5}; for {2, 0} no placeholder
    // may appear.
    const std::vector<std::pair<int, int>> ids = {{2, 0}, {9, 2}, {11, 1}, {25, 2}, {80, 4}};
    for (const auto& [id, arguments] : ids) {
        SCOPED_TRACE(id);
        const auto row = table.languageDict.find(id);
        // A fatal check, because the row is dereferenced right after it.
        ASSERT_NE(row, table.languageDict.end());
        for (const std::string* text :
             {&row->second.Chinese, &row->second.English, &row->second.Traditional}) {
            EXPECT_FALSE(text->empty());
            // No placeholder beyond what the caller passes, and each it passes is used.
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(text->find(std::string("{").append(std::to_string(i)) + "}") !=
                              std::string::npos,
                          i < arguments)
                    << *text << " {" << i << "}";
        }
    }
    // Keys match character by character, punctuation included: 开始进入场景. ends with an ASCII dot,
    // 是否进行安装？ with a full-width mark, and one key holds a line break. A launcher text that is
    // changed has to be changed in the table and here too.
    const std::vector<std::string> keys = {
        "提示",
        "确定",
        "取消",
        "开始进入场景.",
        "点击任意位置开始",
        "网络提示",
        "当前无法连接上服务器",
        "重试",
        "有新的安装包",
        "点击下载",
        "去下载",
        "关闭",
        "安装包下载完成",
        "是否进行安装？",
        "安装",
        "退出",
        "安装包下载失败",
        "安装提示",
        "安装成功！请重启！",
        "立即重启",
        "安装失败",
        "是否跳转到下载链接手动下载安装？",
        "进行跳转",
        "准备初始化",
        "获取版本信息",
        "检查资源完整性...",
        "更新失败",
        "获取资源版本失败!",
        "资源包清单更新失败!",
        "[Main]资源包初始化异常",
        "下载",
        "下载错误",
        "部分文件下载失败了\n是否再次尝试？",
        "尝试",
    };
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const auto row = table.chineseKeyDict.find(key);
        ASSERT_NE(row, table.chineseKeyDict.end());
        // The Chinese text needs no check of its own, since it is the key the row was just found
        // by.
        EXPECT_FALSE(row->second.English.empty());
        EXPECT_FALSE(row->second.Traditional.empty());
    }
}

}  // namespace

namespace {

// Hostile values: refused before anything prints them, and an error line quotes only a prefix.
TEST(LanguageConfigJson, DeepOrLongValuesGiveShortFormatErrors) {
    EXPECT_EQ(testsupport::FormatErrorOf([] {
                  (void)LanguageConfig::FromJson(testsupport::DeeplyNested("languageConfig"));
              }),
              "LanguageConfig: the JSON nests deeper than 512 levels");
    const std::string error = testsupport::FormatErrorOf([] {
        (void)LanguageConfig::FromJson(nlohmann::json::object(
            {{"languageConfig", nlohmann::json::array({testsupport::LongList("Chinese")})}}));
    });
    // The limit applies to the complete message, so it has room for the fixed wording, the place
    // of the field and a short piece of the value; the closing dots show that the value was cut.
    EXPECT_LT(error.size(), 160u) << error;
    EXPECT_TRUE(error.ends_with("...")) << error;
}

}  // namespace
