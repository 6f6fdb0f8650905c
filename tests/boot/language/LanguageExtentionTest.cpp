// The localisation entry points: plain lookups, the id forms that catch a bad format with one
// error line, and the key forms that raise it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot/language/LanguageConfig.h"
#include "boot/language/LanguageExtention.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"

namespace {

using L = LanguageExtention;

// Drives the lookup overloads against a small in-memory table and compares the returned text, the
// captured error lines and the thrown exceptions. The fixture makes a boot configuration and the
// table current before a test body runs, and clears both afterwards. The configuration's language
// selects which column a lookup returns. Id lookups with arguments are checked for text and error
// lines together, while key lookups with arguments must throw on a bad format and log nothing.
class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        boot->LanguageType = LanguageType::LT_English;
        SetCurrentBootConfig(boot);
        auto table = std::make_shared<LanguageConfig>();
        // Columns are id, key, English text and Traditional Chinese text. Rows 81 and 82 hold
        // formats that cannot be filled: 81 jumps from {0} to {4}, and 82 leaves a brace open.
        table->languageConfig = {
            {80, "进度", "{0}/{1} files, {2}/{3}", "進度"},
            {81, "多", "{0} {4}", ""},
            {82, "括号", "{0} {", ""},
            {83, "字面", "{{{0}}} {1,5}|", ""},
            {84, "空", "", ""},
            {85, "无占位", "plain", ""},
            {2, "确认", "Clear everything?", ""},
            {3, "提示", "Notice {0}", ""},
        };
        // The rows go in before OnInit, and the table becomes current last, so no lookup meets a
        // table that is not initialised.
        table->OnInit();
        SetCurrentLanguageConfig(table);
    }
    // Both settings are global, so leaving them set would carry this table and language into the
    // next test.
    ~LocalizationTest() override {
        SetCurrentBootConfig(nullptr);
        SetCurrentLanguageConfig(nullptr);
    }

    std::vector<std::string> Errors() const {
        return capture.Sink().Messages(engine::LogKind::Error);
    }

    std::shared_ptr<BootConfig> boot = std::make_shared<BootConfig>();
    engine::ScopedConsoleCapture capture;
};

TEST_F(LocalizationTest, PlainLookups) {
    EXPECT_EQ(L::ToLocalization(2), "Clear everything?");
    EXPECT_EQ(L::ToLocalization(std::string("确认")), "Clear everything?");
    EXPECT_EQ(L::ToLocalization("确认"), "Clear everything?");
    EXPECT_EQ(L::ToLocalization(999), "");
    EXPECT_EQ(L::ToLocalization("没有"), "");
    EXPECT_EQ(L::ToLocalization(std::string()), "");
    // The cast makes this a null C string, a separate case from the empty string above; both give
    // the empty text.
    EXPECT_EQ(L::ToLocalization(static_cast<const char*>(nullptr)), "");
    // The current configuration is this same object, so changing it here switches the next lookup
    // without setting it again.
    boot->LanguageType = LanguageType::LT_TraditionalChinese;
    EXPECT_EQ(L::ToLocalization(80), "進度");

    // With no current table, id and key lookups fall back to the empty text and log no error.
    SetCurrentLanguageConfig(nullptr);
    EXPECT_EQ(L::ToLocalization(2), "");
    EXPECT_EQ(L::ToLocalization("确认"), "");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LocalizationTest, IdFormsFormatOrReportAndGiveTheUnformattedText) {
    struct Case {
        const char* label;
        // Held as a function so that the call runs inside the loop, after the sink has been
        // cleared.
        std::function<std::string()> call;
        std::string expected;
        std::string errorLine;  // "" when none
    };
    const std::vector<Case> cases = {
        {"four texts for the progress line",
         [] {
             return L::ToLocalization(80, std::vector<std::string>{"3", "10", "1KB", "5KB"});
         },
         "3/10 files, 1KB/5KB", ""},
        {"values, more than the placeholders",
         [] {
             // Five values meet four placeholders; the surplus 9 is ignored and is not an error.
             return L::ToLocalization(80, std::vector<format::FormatArg>{3, 10, "1KB", "5KB", 9});
         },
         "3/10 files, 1KB/5KB", ""},
        {"literal braces and alignment",
         [] {
             // Doubled braces become single ones around "a". {1,5} right-aligns "b" in five
             // columns, so four padding spaces follow the literal space, five in all.
             return L::ToLocalization(83, std::vector<std::string>{"a", "b"});
         },
         "{a}     b|", ""},
        {"a placeholder past the arguments",
         [] {
             // {4} needs a fifth argument and four are given. The result is the whole raw text,
             // not a partly filled "a {4}".
             return L::ToLocalization(81, std::vector<std::string>{"a", "b", "c", "d"});
         },
         "{0} {4}", "翻译占位符错误：id=81,text={0} {4},count=4"},
        {"an unbalanced brace", [] { return L::ToLocalization(82, std::vector<std::string>{"a"}); },
         "{0} {", "翻译占位符错误：id=82,text={0} {,count=1"},
        {"no argument list", [] { return L::ToLocalization(85, nullptr); }, "plain",
         "翻译占位符错误：id=85,text=plain,count="},
        {"an empty text never fails", [] { return L::ToLocalization(84, nullptr); }, "", ""},
        {"a missing row is the empty text",
         [] { return L::ToLocalization(999, std::vector<std::string>{}); }, "", ""},
        {"no placeholders and no arguments",
         [] { return L::ToLocalization(85, std::vector<std::string>{}); }, "plain", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, an error line from an earlier case would count against the current one.
        capture.Sink().Clear();
        EXPECT_EQ(c.call(), c.expected);
        // Comparing the whole list means a failing case must log exactly one line, not merely
        // include the expected one.
        if (c.errorLine.empty())
            EXPECT_TRUE(Errors().empty());
        else
            EXPECT_EQ(Errors(), std::vector<std::string>{c.errorLine});
    }
}

TEST_F(LocalizationTest, KeyFormsFormatAndRaiseTheirFailures) {
    EXPECT_EQ(L::ToLocalization(std::string("提示"), std::vector<std::string>{"x"}), "Notice x");
    EXPECT_EQ(L::ToLocalization(std::string("提示"), std::vector<format::FormatArg>{12}),
              "Notice 12");
    EXPECT_EQ(L::ToLocalization(std::string(), std::vector<std::string>{}), "");
    EXPECT_EQ(L::ToLocalization(std::string("没有"), std::vector<std::string>{}), "");
    // "Notice {0}" with an empty list has nothing for {0}, so it throws, whereas the missing key
    // above returns the empty text for the same empty list.
    EXPECT_THROW(L::ToLocalization(std::string("提示"), std::vector<std::string>{}),
                 engine::FormatError);
    EXPECT_THROW(L::ToLocalization(std::string("括号"), std::vector<std::string>{"a"}),
                 engine::FormatError);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
