// The boot settings' language operations and the stored language choice, against a real settings
// file in a temporary persistent data folder and the real event bus.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "boot/settings/BootConfig.h"
#include "boot/settings/LanguageChoice.h"
#include "foundation/event/EventMgr.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StoredSettings.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace {

// Members are built in declaration order, so the folder exists before the engine that stores its
// settings in it, and the handler is the last one made. The destructor body runs while all of them
// are still alive.
class LanguageFixture : public ::testing::Test {
protected:
    LanguageFixture() {
        EXPECT_TRUE(EventMgr::AddEventListener("LanguageChanged", counter_));
        // The fixture and the process-wide settings share this one object, so a test that edits
        // config also changes what CurrentBootConfig() gives to every reader.
        SetCurrentBootConfig(config);
    }
    ~LanguageFixture() override {
        // The handler captures this fixture, so it has to leave the bus before the fixture's
        // memory goes; a later "LanguageChanged" would otherwise call into a dead object.
        EventMgr::RemoveEventListener("LanguageChanged", counter_);
        SetCurrentBootConfig(nullptr);
    }

    // The value written to disk, as the next run would read it.
    int StoredOnDisk() {
        // Saving first moves the values held in memory to the file, which a separate SettingsFile
        // then parses from scratch. The fallback -999 is a value no test here stores, so a missing
        // key can't pass for a stored -1.
        EXPECT_TRUE(engine::StoredSettings::Save());
        engine::SettingsFile reread(folder / "data" / engine::kStoredSettingsFileName);
        return reread.GetInt(boot_settings::detail::StoredKey, -999);
    }

    testsupport::TempFolder folder;
    engine::Engine engine{testsupport::EngineOptionsIn(folder)};
    std::shared_ptr<BootConfig> config = std::make_shared<BootConfig>();
    int changes = 0;

private:
    EventDispatcher::Action<> counter_{[this] { ++changes; }, "count LanguageChanged"};
};

// The numbers 5 and -1 have to come back unaltered from both the field and the file, just like 0,
// 1 and 2. The counter is cleared for each value, so a second announcement would show as 2.
TEST_F(LanguageFixture, SetLanguageStoresTheValueUncheckedAndAnnouncesItOnce) {
    const std::vector<int> values = {0, 1, 2, 5, -1};
    for (int value : values) {
        SCOPED_TRACE(value);
        changes = 0;
        config->SetLanguage(value);
        EXPECT_EQ(static_cast<int>(config->LanguageType), value);
        EXPECT_EQ(StoredOnDisk(), value);
        EXPECT_EQ(changes, 1);
    }
    changes = 0;
    // The overload taking the enumeration has to behave like the integer one: the file holds 2,
    // and one event is raised.
    config->SetLanguage(LanguageType::LT_TraditionalChinese);
    EXPECT_EQ(config->LanguageType, LanguageType::LT_TraditionalChinese);
    EXPECT_EQ(StoredOnDisk(), 2);
    EXPECT_EQ(changes, 1);
}

// A choice of 2 is on disk before the load, yet the load ends with English in the field, 1 on disk
// and one event. Clearing the counter between the calls drops the event raised by SetLanguage.
TEST_F(LanguageFixture, LoadLanguageIgnoresTheStoredChoiceAndStoresEnglish) {
    config->SetLanguage(LanguageType::LT_TraditionalChinese);
    changes = 0;
    config->LoadLanguage();
    EXPECT_EQ(config->LanguageType, LanguageType::LT_English);
    EXPECT_EQ(StoredOnDisk(), 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(LanguageFixture, AbbreviationsReadTheLoadedSettingsWhicheverObjectIsAsked) {
    struct Case {
        int language;
        const char* abbr;
        const char* defaultAbbr;
    };
    // Traditional Chinese is the row where the two answers differ: 2 gives "tw" as its own
    // abbreviation but "ch" as its default one. Numbers outside 0 to 2 fall to "en" for both.
    const std::vector<Case> cases = {
        {0, "ch", "ch"}, {1, "en", "en"}, {2, "tw", "ch"}, {5, "en", "en"}, {-1, "en", "en"},
    };
    const BootConfig other;  // simplified Chinese, but not the loaded settings
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Writing the field directly changes the loaded settings without storing anything or
        // raising an event.
        config->LanguageType = static_cast<LanguageType>(c.language);
        EXPECT_EQ(config->GetLanguageAbbr(), c.abbr);
        EXPECT_EQ(config->GetDefaultLanguageAbbr(), c.defaultAbbr);
        EXPECT_EQ(other.GetLanguageAbbr(), c.abbr);
        EXPECT_EQ(other.GetDefaultLanguageAbbr(), c.defaultAbbr);
    }
    // With no loaded settings both lookups give "en", although the object being asked is itself
    // set to simplified Chinese.
    SetCurrentBootConfig(nullptr);
    EXPECT_EQ(other.GetLanguageAbbr(), "en");
    EXPECT_EQ(other.GetDefaultLanguageAbbr(), "en");
}

// Load() may not store the answer it derives: English, kept from the first row, would otherwise
// win over the device language of the rows after it. Japanese and Unknown show that every device
// language tried here other than English and traditional Chinese gives simplified Chinese.
TEST_F(LanguageFixture, WithNothingStoredTheDeviceLanguageDecides) {
    struct Case {
        engine::SystemLanguage device;
        LanguageType expected;
    };
    const std::vector<Case> cases = {
        {engine::SystemLanguage::English, LanguageType::LT_English},
        {engine::SystemLanguage::ChineseTraditional, LanguageType::LT_TraditionalChinese},
        {engine::SystemLanguage::ChineseSimplified, LanguageType::LT_SimplifiedChinese},
        {engine::SystemLanguage::Chinese, LanguageType::LT_SimplifiedChinese},
        {engine::SystemLanguage::Japanese, LanguageType::LT_SimplifiedChinese},
        {engine::SystemLanguage::Unknown, LanguageType::LT_SimplifiedChinese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        engine::Application::SetLanguage(c.device);
        EXPECT_EQ(boot_settings::detail::FromSystem(), c.expected);
        EXPECT_EQ(boot_settings::detail::Load(), c.expected);
    }
}

TEST_F(LanguageFixture, AStoredChoiceWinsUnlessItIsNoInteger) {
    // The device language differs from each choice stored below, so an English result can only
    // mean that the stored value was passed over.
    engine::Application::SetLanguage(engine::SystemLanguage::English);
    boot_settings::detail::Save(LanguageType::LT_TraditionalChinese);
    EXPECT_EQ(boot_settings::detail::Load(), LanguageType::LT_TraditionalChinese);
    // A number such as 7 is returned as stored; Load() makes no check against the known languages.
    boot_settings::detail::Save(static_cast<LanguageType>(7));
    EXPECT_EQ(static_cast<int>(boot_settings::detail::Load()), 7);
    // The extremes of the integer range are real choices, not "nothing stored".
    boot_settings::detail::Save(static_cast<LanguageType>(std::numeric_limits<int>::min()));
    EXPECT_EQ(static_cast<int>(boot_settings::detail::Load()), std::numeric_limits<int>::min());
    // Only an entry of integer type counts as a choice. The text "2" and the float 2.0 both look
    // like traditional Chinese, but each sends Load() back to the device language.
    engine::StoredSettings::SetString(boot_settings::detail::StoredKey, "2");
    EXPECT_EQ(boot_settings::detail::Load(), LanguageType::LT_English);
    engine::StoredSettings::SetFloat(boot_settings::detail::StoredKey, 2.0f);
    EXPECT_EQ(boot_settings::detail::Load(), LanguageType::LT_English);
}

}  // namespace
