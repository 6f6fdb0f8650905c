/*
 * Checks how a package.json and the added build products become a BuildDescription, and how bad
 * input is refused. Tests write a source folder to disk, read it back through ReadBuildDescription
 * and compare bundles, asset locations, entries and types. The helpers for file types and add
 * arguments are also tested on their own. The refusals run from a table, each case in a fresh
 * folder, and look for a message that names both the file and the problem.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/package-builder/SourceFolder.h"
#include "tools/package-builder/BuildDescription.h"
#include "tools/package-builder/BuildErrors.h"

namespace packagebuilder {
namespace {

using testsupport::SourceFolder;

TEST(BuildDescription, ResolvesFilesFoldersAndTypes) {
    const SourceFolder source;
    const BuildDescription d = ReadBuildDescription(source.Path(), {});
    EXPECT_EQ(d.package, "Main");
    EXPECT_EQ(d.version, "1.2.0");
    // The size checks are ASSERTs because the lines after them index into the list, which would be
    // undefined if it were shorter.
    ASSERT_EQ(d.bundles.size(), 3u);
    EXPECT_EQ(d.bundles[0].name, "ui");
    EXPECT_TRUE(d.bundles[0].builtin);
    EXPECT_EQ(d.bundles[0].dependencies, std::vector<std::string>{"texts"});
    EXPECT_FALSE(d.bundles[1].builtin);

    // The folder entry takes every file below it in name order, hidden ones left out.
    ASSERT_EQ(d.bundles[0].assets.size(), 2u);
    // The location drops the extension while the entry keeps it: Panel.json is found as
    // ".../Panel" but stored as ".../Panel.json".
    EXPECT_EQ(d.bundles[0].assets[0].location, "Assets/Res/Prefabs/Panel");
    EXPECT_EQ(d.bundles[0].assets[0].entry, "Assets/Res/Prefabs/Panel.json");
    EXPECT_EQ(d.bundles[0].assets[0].type, "ViewTemplate");
    EXPECT_EQ(d.bundles[0].assets[1].location, "Assets/Res/Prefabs/Sub/Item");

    EXPECT_EQ(d.bundles[1].assets[0].type, "TextAsset");
    EXPECT_EQ(d.bundles[1].assets[1].type, "SettingsAsset");
    EXPECT_EQ(d.bundles[2].assets[0].type, "TextAsset");
}

TEST(BuildDescription, TypesFollowTheExtension) {
    // A .json file is a ViewTemplate when a folder named exactly "Prefabs" is on its path, at
    // whatever depth; "PrefabsNot" does not count.
    EXPECT_EQ(TypeFromFileName("A/Prefabs/B/x.json"), "ViewTemplate");
    EXPECT_EQ(TypeFromFileName("A/PrefabsNot/x.json"), "SettingsAsset");
    EXPECT_EQ(TypeFromFileName("x.txt"), "TextAsset");
    EXPECT_EQ(TypeFromFileName("x.bytes"), "TextAsset");
    EXPECT_EQ(TypeFromFileName("a/x.png"), "Texture");
    EXPECT_EQ(TypeFromFileName("x.otf"), "Font");
    EXPECT_EQ(TypeFromFileName("x.so"), "");
    // The dot belongs to the folder name, so the file itself has no extension and gets no type.
    EXPECT_EQ(TypeFromFileName("a.dir/noextension"), "");
}

TEST(BuildDescription, ProductsGoWhereTheyAreListedElseToTheirOwnBuiltinBundle) {
    // A.dll is listed in "codes" but exists only as an added product, while B.dll is listed
    // nowhere, so the two take different ways into the description.
    const SourceFolder source(R"({"package": "Main", "version": "1", "bundles": [
        {"name": "codes", "assets": ["Assets/Codes/A.dll"]}]})");
    source.Write("build/a.so", "module A");
    source.Write("build/b.so", "module B");
    const BuildDescription d = ReadBuildDescription(
        source.Path(), {ParseAddArgument("Assets/Codes/A.dll=" + (source / "build/a.so").string()),
                        ParseAddArgument("Assets/Codes/B.dll=" + (source / "build/b.so").string() +
                                         ":TextAsset")});
    ASSERT_EQ(d.bundles.size(), 2u);
    ASSERT_EQ(d.bundles[0].assets.size(), 1u);
    // The product's entry is its location plus ".bytes", and its type is TextAsset although no
    // type was given and the .so file it comes from has none by extension.
    EXPECT_EQ(d.bundles[0].assets[0].entry, "Assets/Codes/A.dll.bytes");
    EXPECT_EQ(d.bundles[0].assets[0].type, "TextAsset");
    // Unlisted products get a bundle of their own, appended after the described ones.
    EXPECT_EQ(d.bundles[1].name, "build_products");
    EXPECT_TRUE(d.bundles[1].builtin);
    EXPECT_EQ(d.bundles[1].assets[0].location, "Assets/Codes/B.dll");
}

TEST(BuildDescription, AddToNamesTheBundleForUnlistedProducts) {
    const SourceFolder source(R"({"package": "Main", "version": "1", "addTo": "codes",
        "bundles": [{"name": "codes", "assets": []}]})");
    source.Write("m.so", "x");
    const BuildDescription d = ReadBuildDescription(
        source.Path(), {ParseAddArgument("C/M.dll=" + (source / "m.so").string())});
    // Still one bundle: with "addTo" set, the product joins "codes" and no build_products bundle
    // is made.
    ASSERT_EQ(d.bundles.size(), 1u);
    EXPECT_EQ(d.bundles[0].assets.at(0).location, "C/M.dll");
}

TEST(BuildDescription, AddArguments) {
    const AddedFile plain = ParseAddArgument("A/B.dll=/x/y.so");
    EXPECT_EQ(plain.location, "A/B.dll");
    EXPECT_EQ(plain.file, "/x/y.so");
    EXPECT_EQ(plain.type, "");
    // Text after the last colon is split off only when it names a known type. Here that leaves the
    // file "/x:y" with its own colon, and "/x:notatype" below stays whole.
    const AddedFile typed = ParseAddArgument("A=/x:y:SettingsAsset");
    EXPECT_EQ(typed.file, "/x:y");
    EXPECT_EQ(typed.type, "SettingsAsset");
    EXPECT_EQ(ParseAddArgument("A=/x:notatype").file, "/x:notatype");
    // In turn: no "=", an empty location, an empty file, and a file that is empty once the type is
    // taken off.
    for (const char* bad : {"A", "=x", "A=", "A=:TextAsset"})
        EXPECT_THROW(ParseAddArgument(bad), BuildError) << bad;
}

// One refused description: a label for failure output, the JSON to write, and a fragment the error
// message must contain.
struct BadDescription {
    const char* what;
    std::string description;  // package.json
    const char* message;
};

// Supplies a valid package name and version, so that a fault in the bundles is what gets reported.
std::string WithBundles(const std::string& bundles) {
    return R"({"package": "Main", "version": "1", "bundles": [)" + bundles + "]}";
}

TEST(BuildDescription, RefusesBadInputNamingTheFileAndTheProblem) {
    // A trailing slash makes an entry a folder: "Assets/Res/Texts" is refused as not being a
    // regular file, while "Assets/Res/Texts/" takes in Hello.txt and so clashes with the bundle
    // that lists that file directly.
    const BadDescription cases[] = {
        {"not JSON", "{", "not valid JSON"},
        {"not an object", "[]", "must be a JSON object"},
        {"no bundles", R"({"package": "Main", "version": "1"})", "field 'bundles'"},
        {"unknown field", R"({"package": "Main", "version": "1", "bundles": [], "x": 1})",
         "unknown field 'x'"},
        {"bad package name", R"({"package": "../Main", "version": "1", "bundles": []})",
         "the package name '../Main'"},
        {"bad version", R"({"package": "Main", "version": "1/2", "bundles": []})",
         "the version '1/2'"},
        {"bundle name with slash", WithBundles(R"({"name": "a/b", "assets": []})"),
         "bundle name 'a/b'"},
        {"duplicate bundle",
         WithBundles(R"({"name": "a", "assets": []}, {"name": "a", "assets": []})"),
         "a second bundle of this name"},
        {"unknown dependency", WithBundles(R"({"name": "a", "dependencies": ["z"], "assets": []})"),
         "dependency 'z' names no bundle"},
        {"builtin not bool", WithBundles(R"({"name": "a", "builtin": 1, "assets": []})"),
         "'builtin' must be true or false"},
        {"missing file", WithBundles(R"({"name": "a", "assets": ["Assets/None.txt"]})"),
         "'Assets/None.txt' does not exist"},
        {"dot-dot", WithBundles(R"({"name": "a", "assets": ["../outside.txt"]})"),
         "has a '..' part"},
        {"absolute", WithBundles(R"({"name": "a", "assets": ["/etc/hostname"]})"), "is absolute"},
        {"link out", WithBundles(R"({"name": "a", "assets": ["Assets/Out.txt"]})"),
         "leads outside the source folder"},
        {"folder as file", WithBundles(R"({"name": "a", "assets": ["Assets/Res/Texts"]})"),
         "is not a regular file"},
        {"unknown extension", WithBundles(R"({"name": "a", "assets": ["Assets/x.xyz"]})"),
         "no asset type for its extension"},
        {"unknown type",
         WithBundles(R"({"name": "a", "assets": [{"file": "Assets/x.xyz", "type": "Movie"}]})"),
         "unknown asset type 'Movie'"},
        {"duplicate location",
         WithBundles(R"({"name": "a", "assets": ["Assets/Res/Texts/Hello.txt"]},
                        {"name": "b", "assets": ["Assets/Res/Texts/"]})"),
         "is already given by"},
        {"bad location override",
         WithBundles(R"({"name": "a", "assets": [{"file": "Assets/x.xyz", "type": "TextAsset",
                                                   "location": "A/../B"}]})"),
         "the location 'A/../B'"},
    };
    // Made outside the source folders and kept for the whole loop, so the link has a real target
    // and is refused for where it leads, not for being broken.
    testsupport::TempFolder outside;
    testsupport::WriteFile(outside / "secret.txt", "secret");
    for (const BadDescription& c : cases) {
        const SourceFolder source(c.description);
        // The file exists in each case, so the cases naming it fail on its type or location and
        // not because it is missing.
        source.Write("Assets/x.xyz", "?");
        std::filesystem::create_symlink(outside / "secret.txt", source / "Assets/Out.txt");
        try {
            ReadBuildDescription(source.Path(), {});
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const BuildError& error) {
            const std::string message = error.what();
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the path of package.json.
            EXPECT_EQ(message.rfind((source / "package.json").string() + ": ", 0), 0u)
                << c.what << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(BuildDescription, RefusesProductsThatCannotBePlaced) {
    const SourceFolder source(
        R"({"package": "Main", "version": "1", "addTo": "nowhere", "bundles": []})");
    source.Write("m.so", "x");
    // The product file exists, so what is wrong here is "addTo" naming a bundle that is not
    // described.
    EXPECT_THROW(ReadBuildDescription(source.Path(),
                                      {ParseAddArgument("C/M=" + (source / "m.so").string())}),
                 BuildError);
    const SourceFolder plain(WithBundles(""));
    // With no "addTo" in the way, the missing product file is the fault.
    EXPECT_THROW(ReadBuildDescription(plain.Path(), {ParseAddArgument("C/M=/no/such/file")}),
                 BuildError);
    // Uses the file that exists in the first folder, which leaves the ".." in the location as the
    // reason for refusal.
    EXPECT_THROW(ReadBuildDescription(plain.Path(),
                                      {ParseAddArgument("../M=" + (source / "m.so").string())}),
                 BuildError);
}

}  // namespace
}  // namespace packagebuilder
