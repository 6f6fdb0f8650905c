/*
 * Fixes the manifest's JSON form from both sides: what the writer emits, and what the reader takes
 * or refuses. A sample manifest is written to text and read back for equality, then serves as the
 * base that a table of bad cases edits, one rule at a time. The table test reads each broken text
 * and expects a PackageFormatError whose message starts with the source name and holds the row's
 * fragment. Rows address the sample's bundles and assets by index, so its order matters to them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/packages/format/ManifestJson.h"

namespace packages {
namespace {

using nlohmann::json;

// Two well-formed hashes that differ, so that a file name built from one can be set beside the
// other to break the match. They stand above the table of bad cases because its initializer calls
// Sample(), which reads them.
const std::string kHashA(64, 'a');
const std::string kHashB = std::string(63, '0') + "1";
// Only a label for messages here: the reader is handed the text itself, and errors are expected to
// begin with this name.
constexpr const char* kSource = "cache/Main/Main_1.0.0.manifest";

// Sound but close to the limits. "ui" depends on "base", which is listed later, so a dependency
// may point forward. The size 1 << 40 is the largest one allowed, 0xDEADBEEF does not fit a signed
// 32-bit integer, and one location holds both UTF-8 and quotes that need escaping. Keep the order
// ui, a_gameres_audio, base when changing this; the bad cases rely on those indexes.
Manifest Sample() {
    Manifest m;
    m.package = "Main";
    m.version = "1.0.0";
    m.bundles = {
        BundleEntry{"ui", BundleFileName("ui", kHashA), 120, 0xDEADBEEF, kHashA, false, {"base"}},
        BundleEntry{
            "a_gameres_audio", BundleFileName("a_gameres_audio", kHashB), 0, 0, kHashB, true, {}},
        BundleEntry{"base", BundleFileName("base", kHashB), 1ll << 40, 7, kHashB, false, {}},
    };
    m.assets = {
        AssetEntry{"Assets/HotUpdateResources/Prefabs/Entrance/HotfixBoot", "ViewTemplate", "ui",
                   "Prefabs/Entrance/HotfixBoot.json"},
        AssetEntry{"Assets/Sound/\xE5\xA3\xB0\"q\"", "TextAsset", "a_gameres_audio",
                   "Sound/x.bytes"},
    };
    return m;
}

// Parsed anew on each call, so an edit made by one case can't leak into another.
json SampleJson() {
    return json::parse(WriteManifestJson(Sample()));
}

TEST(ManifestJson, CanonicalWriteReadsBackEqualAndIsStable) {
    const std::string text = WriteManifestJson(Sample());
    // Holds for the whole text only because no name or path in the sample contains a space.
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. It
    // pins the key order as well as the spacing.
    EXPECT_EQ(text.rfind("{\"format\":1,\"package\":\"Main\",\"version\":\"1.0.0\",\"bundles\":[{"
                         "\"name\":\"ui\",\"file\":",
                         0),
              0u);
    const Manifest back = ReadManifestJson(text, kSource, "Main");
    EXPECT_EQ(back, Sample());
    // Writing the manifest that was read must give the same bytes, since signatures and the fast
    // scan both work on exact text.
    EXPECT_EQ(WriteManifestJson(back), text);
}

TEST(ManifestJson, KeyOrderAndSpacingDoNotMatterToTheReader) {
    // Besides the indentation, nlohmann::json keeps object keys sorted by name, so here "assets"
    // comes first and "format" after "bundles".
    const Manifest back = ReadManifestJson(SampleJson().dump(2), kSource);
    EXPECT_EQ(back, Sample());
}

// Each row breaks one rule; the reader must refuse it with a message that names the file and
// says what is wrong.
struct BadCase {
    // Printed when the row fails, to tell which one it was.
    const char* what;
    // A function rather than a string, so the edits run inside the test and not while the table is
    // being initialized.
    std::function<std::string()> text;
    const char* message;  // a fragment of the expected message
};

// The returned function outlives this call, so it holds its own copy of the edit. This route can
// only yield valid JSON with distinct keys; broken syntax, bad UTF-8, a repeated key or an
// overflowing number has to be spelled out through Text.
std::function<std::string()> Edit(std::function<void(json&)> edit) {
    return [edit] {
        json j = SampleJson();
        edit(j);
        return j.dump();
    };
}
std::function<std::string()> Text(std::string text) {
    return [text] { return text; };
}

// Some rows break more than one thing, and the expected fragment then fixes which check speaks
// first. Renaming bundle 2 to "a/b" also leaves its file name stale and the dependency of "ui" on
// "base" dangling, yet the bad name must be reported. The cycle row needs only one edit, base to
// ui, because ui already depends on base. A braced value such as {"ui"} becomes a one-element
// array.
const BadCase kBadCases[] = {
    {"not JSON", Text("this is not json"), "not valid JSON"},
    {"truncated", Text(WriteManifestJson(Sample()).substr(0, 80)), "not valid JSON"},
    {"trailing bytes", Text(WriteManifestJson(Sample()) + "x"), "not valid JSON"},
    {"empty", Text(""), "not valid JSON"},
    {"not an object", Text("[1,2]"), "not a JSON object"},
    {"huge number", Text(R"({"format":1e400})"), "number overflow"},
    // The reader follows the manifest's shape, so nesting is refused where it first departs from
    // it, long before any depth could hurt.
    {"deep nesting", Text(std::string(100'000, '[') + std::string(100'000, ']')),
     "not a JSON object"},
    {"deep nesting inside a field",
     Text(R"({"format":1,"package":"Main","version":"1","bundles":)" + std::string(70'000, '[')),
     "bundles[0] must be an object"},
    {"bad UTF-8", Text("{\"format\":1,\"package\":\"\xFF\"}"), "not valid JSON"},
    {"other format", Edit([](json& j) { j["format"] = 2; }), "format 2 is not supported"},
    {"missing package", Edit([](json& j) { j.erase("package"); }), "field 'package' is missing"},
    {"missing bundles", Edit([](json& j) { j.erase("bundles"); }), "field 'bundles' is missing"},
    {"missing bundle size", Edit([](json& j) { j["bundles"][1].erase("size"); }),
     "bundles[1]: field 'size' is missing"},
    {"missing asset file", Edit([](json& j) { j["assets"][0].erase("file"); }),
     "assets[0]: field 'file' is missing"},
    {"unknown field", Edit([](json& j) { j["bundles"][0]["extra"] = 1; }), "unknown field 'extra'"},
    {"duplicate key", Text(R"({"format":1,"format":1})"), "'format' appears twice"},
    {"size as text", Edit([](json& j) { j["bundles"][0]["size"] = "12"; }),
     "'size' must be a whole number"},
    {"size as fraction", Edit([](json& j) { j["bundles"][0]["size"] = 1.5; }),
     "'size' must be a whole number"},
    {"encrypted as number", Edit([](json& j) { j["bundles"][0]["encrypted"] = 1; }),
     "'encrypted' must be true or false"},
    {"bundle not an object", Edit([](json& j) { j["bundles"][1] = "ui"; }),
     "bundles[1] must be an object"},
    {"dependency not text", Edit([](json& j) { j["bundles"][0]["dependencies"] = {1}; }),
     "'dependencies' must be an array of bundle names"},
    {"negative size", Edit([](json& j) { j["bundles"][0]["size"] = -1; }),
     "size -1 is out of range"},
    {"absurd size", Edit([](json& j) { j["bundles"][0]["size"] = (1ll << 40) + 1; }),
     "is out of range"},
    {"size beyond 64 bits",
     Text(
         R"({"format":1,"package":"Main","version":"1","bundles":[{"name":"a","file":"f","size":99999999999999999999)"),
     "'size' must be a whole number"},
    {"crc beyond 32 bits", Edit([](json& j) { j["bundles"][0]["crc"] = 1ll << 32; }),
     "is not a 32-bit value"},
    {"short hash", Edit([](json& j) { j["bundles"][0]["sha256"] = "abc"; }),
     "is not 64 lowercase hex digits"},
    {"upper-case hash", Edit([](json& j) { j["bundles"][0]["sha256"] = std::string(64, 'A'); }),
     "is not 64 lowercase hex digits"},
    {"file name not matching the hash",
     Edit([](json& j) { j["bundles"][0]["file"] = BundleFileName("ui", kHashB); }),
     "does not match its name and hash"},
    {"file name escaping", Edit([](json& j) { j["bundles"][0]["file"] = "../../etc/passwd"; }),
     "does not match its name and hash"},
    {"duplicate bundle", Edit([](json& j) { j["bundles"].push_back(j["bundles"][2]); }),
     "bundle 'base' appears more than once"},
    {"duplicate location", Edit([](json& j) { j["assets"].push_back(j["assets"][0]); }),
     "appears more than once"},
    {"bundle name with slash", Edit([](json& j) { j["bundles"][2]["name"] = "a/b"; }),
     "the bundle name 'a/b' holds '/'"},
    {"bundle name with backslash", Edit([](json& j) { j["bundles"][2]["name"] = "a\\b"; }),
     "holds '\\'"},
    {"bundle name dot-dot", Edit([](json& j) { j["bundles"][2]["name"] = ".."; }), "is '..'"},
    {"bundle name control char", Edit([](json& j) { j["bundles"][2]["name"] = "a\x01"; }),
     "holds '\\x01'"},
    {"version with slash", Edit([](json& j) { j["version"] = "1/../2"; }), "the version '1/../2'"},
    {"version empty", Edit([](json& j) { j["version"] = ""; }), "the version '' is empty"},
    {"another package", Edit([](json& j) { j["package"] = "Other"; }),
     "for package 'Other', not 'Main'"},
    {"package name with dot-dot", Edit([](json& j) { j["package"] = ".."; }), "package name '..'"},
    {"unknown dependency", Edit([](json& j) { j["bundles"][0]["dependencies"] = {"nope"}; }),
     "dependency 'nope' names no bundle"},
    {"dependency cycle", Edit([](json& j) { j["bundles"][2]["dependencies"] = {"ui"}; }),
     "depends on itself"},
    {"self dependency",
     Edit([](json& j) { j["bundles"][1]["dependencies"] = {"a_gameres_audio"}; }),
     "depends on itself"},
    {"asset in no bundle", Edit([](json& j) { j["assets"][0]["bundle"] = "gone"; }),
     "bundle 'gone' names no bundle"},
    {"absolute location", Edit([](json& j) { j["assets"][0]["location"] = "/Assets/x"; }),
     "is absolute"},
    {"location dot-dot", Edit([](json& j) { j["assets"][0]["location"] = "Assets/../x"; }),
     "has a '..' part"},
    {"location backslash", Edit([](json& j) { j["assets"][0]["location"] = "Assets\\x"; }),
     "holds a backslash"},
    {"location control char", Edit([](json& j) { j["assets"][0]["location"] = "A\tb"; }),
     "holds a control character"},
    {"location empty", Edit([](json& j) { j["assets"][0]["location"] = ""; }), "is empty"},
    {"asset file escaping", Edit([](json& j) { j["assets"][0]["file"] = "../x.json"; }),
     "has a '..' part"},
    {"asset file drive", Edit([](json& j) { j["assets"][0]["file"] = "C:/x.json"; }),
     "is absolute"},
    {"asset type with slash", Edit([](json& j) { j["assets"][0]["type"] = "a/b"; }), "type 'a/b'"},
};

TEST(ManifestJson, RefusesBadManifestsWithAClearMessage) {
    for (const BadCase& c : kBadCases) {
        try {
            // Passing the expected package "Main" is what lets the row with package "Other" fail.
            ReadManifestJson(c.text(), kSource, "Main");
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const PackageFormatError& error) {
            const std::string message = error.what();
            // The source name must come first, followed by a colon and a space, whatever the fault
            // is.
            EXPECT_EQ(message.rfind(std::string(kSource) + ": ", 0), 0u)
                << c.what << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(ManifestJson, AnyPackageNameIsAcceptedWhenNoneIsExpected) {
    // The same edit is refused in the table above, where an expected package is given; leaving out
    // that argument drops the comparison.
    json j = SampleJson();
    j["package"] = "Other";
    EXPECT_EQ(ReadManifestJson(j.dump(), kSource).package, "Other");
}

}  // namespace
}  // namespace packages
