/*
 * Exercises loading assets from a resources folder by a path without extension. Tests write files
 * with Put or WriteFile, call Load with the wanted type, and check both the returned handle and
 * the exact lines in Errors or Warnings, since a failed load yields an empty handle and a report.
 * Results are cached by path and type until they are unloaded, destroyed or their engine goes
 * away. Asynchronous loads finish only while the engine ticks, so those tests check the state
 * before and after each Tick.
 */
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "platform/resources/SettingsAsset.h"
#include "tests/platform/resources/ResourcesTestSupport.h"
#include "tests/support/EngineOptions.h"

namespace restest {
namespace {

using LoadTest = ResourcesTest;

// The requested type decides which file extensions are considered, so the paths passed to Load
// never name one. The same Ui/atlas file serves as a texture and as a whole-image sprite.
TEST_F(LoadTest, EachAssetKindLoadsFromItsFile) {
    Put("Text/hello.txt", "你好 world");
    // The length is given explicitly because the content starts with a zero byte; built from the
    // literal alone, the string would be empty and the size check below would fail.
    Put("Text/blob.bytes", std::string("\0\x01\x02", 3));
    Put("BootConfig.json", R"({"HostServerIP": "http://127.0.0.1", "PlayMode": 1})");
    Put("Ui/atlas.png", PngHeader(256, 128));
    Put("Ui/icon.json", R"({"texture": "Ui/atlas", "rect": [16, 32, 64, 48], "pivot": [0, 1]})");
    // A texture can be described by JSON alone, giving its size with no image beside it.
    Put("Ui/size.json", R"({"width": 10, "height": 20})");
    Put("Fonts/main.json", R"({"file": "main.ttf", "size": 24})");
    // These bytes are no real font, yet the load must succeed without an error line: loading a
    // font only has to locate its file, not parse it.
    Put("Fonts/main.ttf", "font bytes");
    Put("Fonts/plain.ttf", "font bytes");

    auto text = Resources::Load<TextAsset>("Text/hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "你好 world");
    EXPECT_EQ(text->Name(), "hello");
    auto blob = Resources::Load<TextAsset>("Text/blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->Size(), 3u);

    auto settings = Resources::Load<SettingsAsset>("BootConfig");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->Data().at("PlayMode").get<int>(), 1);
    EXPECT_EQ(settings->Data().at("HostServerIP").get<std::string>(), "http://127.0.0.1");

    auto texture = Resources::Load<Texture>("Ui/atlas");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 256);
    EXPECT_EQ(texture->Height(), 128);
    auto described = Resources::Load<Texture>("Ui/size");
    ASSERT_TRUE(described);
    EXPECT_EQ(described->Height(), 20);

    auto sprite = Resources::Load<Sprite>("Ui/icon");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Texture().Get(), texture.Get());  // the cached texture, not a second one
    EXPECT_EQ(sprite->Rect(), (SpriteRect{16, 32, 64, 48}));
    EXPECT_EQ(sprite->Pivot().x, 0.0f);
    EXPECT_EQ(sprite->Pivot().y, 1.0f);
    // Loaded straight from the image with no JSON beside it, a sprite covers the whole texture,
    // here 0, 0 to 256, 128.
    auto whole = Resources::Load<Sprite>("Ui/atlas");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Rect(), (SpriteRect{0, 0, 256, 128}));

    auto font = Resources::Load<Font>("Fonts/main");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Size(), 24);
    EXPECT_EQ(font->FilePath().filename(), "main.ttf");
    EXPECT_TRUE(std::filesystem::exists(font->FilePath()));
    auto plain = Resources::Load<Font>("Fonts/plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->FilePath().filename(), "plain.ttf");

    // The path is reported in the form given to Load, without the extension.
    EXPECT_EQ(Resources::PathOf(*sprite), "Ui/icon");
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(LoadTest, CachesByPathAndType) {
    Put("Ui/atlas.png", PngHeader(4, 4));
    auto first = Resources::Load<Texture>("Ui/atlas");
    auto second = Resources::Load<Texture>("Ui/atlas");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    // The same file as another type is another asset.
    auto sprite = Resources::Load<Sprite>("Ui/atlas");
    ASSERT_TRUE(sprite);
    // The two handles have unrelated types, so the addresses are compared through their common
    // base.
    EXPECT_NE(static_cast<Object*>(sprite.Get()), static_cast<Object*>(first.Get()));

    // A changed file is not re-read while cached; after UnloadAll it is, and old handles go empty.
    Put("Ui/atlas.png", PngHeader(8, 8));
    // Still 4 although the file now says 8: a cached asset is returned without looking at the file
    // again.
    EXPECT_EQ(Resources::Load<Texture>("Ui/atlas")->Width(), 4);
    Resources::UnloadAll();
    // A handle does not keep its asset alive, so code that holds one across UnloadAll must test it
    // before use.
    EXPECT_FALSE(first);
    EXPECT_EQ(Resources::Load<Texture>("Ui/atlas")->Width(), 8);

    // A destroyed asset is loaded afresh rather than handed out dead.
    auto live = Resources::Load<Texture>("Ui/atlas");
    // Destroys the asset while the cache still knows its path, so the next Load has to notice the
    // dead entry instead of returning it.
    Object::DestroyAtOnce(live.Get());
    EXPECT_FALSE(live);
    EXPECT_TRUE(Resources::Load<Texture>("Ui/atlas"));
}

TEST_F(LoadTest, MissingResourceIsNullWithAWarningAndIsRetriedLater) {
    // A missing file is a warning, not an error, and the message lists each file name tried for
    // that type.
    EXPECT_FALSE(Resources::Load<ViewTemplate>("MainPackageRes/Prefabs/Nope"));
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{
                  "Resources: no ViewTemplate at \"MainPackageRes/Prefabs/Nope\" (looked for "
                  "MainPackageRes/Prefabs/Nope.json)."}));
    EXPECT_FALSE(Resources::Load<TextAsset>("notes"));
    // Only the last line is compared, since the warning from the first load is still in the list.
    EXPECT_EQ(Warnings().back(),
              "Resources: no TextAsset at \"notes\" (looked for notes.txt, notes.bytes).");
    // Failures are not cached: the file may appear later.
    Put("notes.bytes", "later");
    auto notes = Resources::Load<TextAsset>("notes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->Text(), "later");
}

struct BadPath {
    std::string path;
    std::string why;
};

class PathValidationTest : public ResourcesTest, public ::testing::WithParamInterface<BadPath> {};

TEST_P(PathValidationTest, RefusedWithAnErrorLine) {
    // A file that the bad path could reach must stay unread.
    testsupport::WriteFile(folder / "app" / "secret.txt", "secret");
    // With this file present, "./ok" would find something if it were normalised, so the refusal
    // must come from the form of the path and not from a missing file.
    testsupport::WriteFile(folder / "app" / "resources" / "ok.txt", "ok");
    const BadPath& p = GetParam();
    EXPECT_FALSE(Resources::Load<TextAsset>(p.path));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Resources: the path \"" + p.path +
                                                  "\" is refused: " + p.why + "."}));
}

// Each case expects one particular reason. "a/../../secret" is refused although it starts inside
// the folder, and "C:/secret" counts as absolute whatever the platform. "..\secret" is reported
// for its backslash, not for "..", because without a forward slash it is a single part that is not
// equal to "..".
INSTANTIATE_TEST_SUITE_P(Paths, PathValidationTest,
                         ::testing::Values(BadPath{"../secret", "\"..\" is not allowed"},
                                           BadPath{"a/../../secret", "\"..\" is not allowed"},
                                           BadPath{"/etc/passwd", "absolute paths are not allowed"},
                                           BadPath{"C:/secret", "absolute paths are not allowed"},
                                           BadPath{"..\\secret", "the path holds a backslash"},
                                           BadPath{"a//ok", "the path has an empty part"},
                                           BadPath{"./ok", "\".\" parts are not allowed"},
                                           BadPath{"", "the path is empty"}));

// The text of "link/secret" breaks none of the path rules, so this can only be caught by resolving
// the link and comparing the real location with the resources folder.
TEST_F(LoadTest, LinkLeadingOutsideTheFolderIsRefused) {
    testsupport::WriteFile(folder / "outside" / "secret.txt", "secret");
    // The folder has to exist first, because creating a link does not create its parent
    // directories.
    std::filesystem::create_directories(folder / "app" / "resources");
    std::filesystem::create_directory_symlink(folder / "outside",
                                              folder / "app" / "resources" / "link");
    EXPECT_FALSE(Resources::Load<TextAsset>("link/secret"));
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Resources: the path \"link/secret\" is refused: it "
                                        "leads outside the resources folder."}));
}

// One malformed file and the single line it must produce. The file is written with its extension,
// while path is the extensionless form passed to Load.
struct BadAsset {
    std::string file;
    std::string content;
    std::string path;
    std::string line;
    int kind;  // 0 settings, 1 texture, 2 sprite, 3 font
};

class MalformedAssetTest : public ResourcesTest, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(MalformedAssetTest, NullWithAnErrorLine) {
    const BadAsset& a = GetParam();
    // Needed by the sprite cases, which refer to a real texture. At 32 by 32 it makes the rect [0,
    // 0, 64, 8] too wide, so the failure is about the rect and not about a missing texture.
    Put("Ui/atlas.png", PngHeader(32, 32));
    Put(a.file, a.content);
    // Starts as true so that a load which never ran could not pass for a refused one.
    bool loaded = true;
    // Load takes the asset type as a template argument, so the number in the test data has to be
    // turned into a type here. A new kind needs its own case, or it would be loaded as a font.
    switch (a.kind) {
        case 0:
            loaded = static_cast<bool>(Resources::Load<SettingsAsset>(a.path));
            break;
        case 1:
            loaded = static_cast<bool>(Resources::Load<Texture>(a.path));
            break;
        case 2:
            loaded = static_cast<bool>(Resources::Load<Sprite>(a.path));
            break;
        default:
            loaded = static_cast<bool>(Resources::Load<Font>(a.path));
            break;
    }
    EXPECT_FALSE(loaded);
    // Exactly one line is allowed. When a sprite fails because of its texture path, the inner
    // reason is therefore folded into the sprite's own line rather than logged twice.
    EXPECT_EQ(Errors(), (std::vector<std::string>{a.line}));
}

// Some of these are well formed but still refused. 1e400 follows JSON's number syntax but exceeds
// the range of a double, about 1.8e308, and is reported as invalid JSON. The 50000 nested arrays
// are balanced and fail only on the limit of 512 levels. Configuration.json and Ui/s.json can
// appear several times because each case is a test of its own with one file content.
INSTANTIATE_TEST_SUITE_P(
    Assets, MalformedAssetTest,
    ::testing::Values(
        BadAsset{"Configuration.json", "{\"a\": ", "Configuration",
                 "Settings asset Configuration: not valid JSON.", 0},
        BadAsset{"Ui/fake.png", "not a png at all, really not", "Ui/fake",
                 "Texture Ui/fake: not a PNG image.", 1},
        BadAsset{"Ui/t.json", R"({"width": -1, "height": 2})", "Ui/t",
                 "Texture Ui/t: 'width' and 'height' must be positive whole numbers.", 1},
        BadAsset{"Ui/s.json", R"({"texture": "Ui/atlas", "rect": [0, 0, 64, 8]})", "Ui/s",
                 "Sprite Ui/s: 'rect' lies outside its texture.", 2},
        BadAsset{"Ui/s.json", R"({"texture": "../atlas"})", "Ui/s",
                 "Sprite Ui/s: Resources: the path \"../atlas\" is refused: \"..\" is not allowed.",
                 2},
        BadAsset{"Ui/s.json", R"({"rect": [0, 0, 1, 1]})", "Ui/s",
                 "Sprite Ui/s: 'texture' must name a texture resource.", 2},
        BadAsset{"Fonts/f.json", R"({"file": "../../secret.ttf"})", "Fonts/f",
                 "Font Fonts/f: 'file' must be a plain file name.", 3},
        BadAsset{"Configuration.json", R"({"a": 1e400})", "Configuration",
                 "Settings asset Configuration: not valid JSON.", 0},
        BadAsset{"Ui/t.json", R"({"width": 1e400, "height": 2})", "Ui/t",
                 "Texture Ui/t: not valid JSON.", 1},
        BadAsset{"Configuration.json", std::string(50000, '[') + std::string(50000, ']'),
                 "Configuration", "Settings asset Configuration: it nests deeper than 512 levels.",
                 0}));

// A loader whose decoder throws: the load fails with one error line instead of throwing.
class ThrowingAsset : public Object {};

// Registers the loader in the constructor, after the base fixture is built, so Put already works.
// Googletest constructs a fixture object for each test, so the registration is repeated for each
// of them.
class ThrowingLoaderTest : public ResourcesTest {
protected:
    ThrowingLoaderTest() {
        // The loader is looked up by the type's typeid; the name given here is the one that starts
        // the error line, and ".bin" is the extension that lets "Broken" find Broken.bin.
        Resources::RegisterLoader(typeid(ThrowingAsset),
                                  {"ThrowingAsset",
                                   {".bin"},
                                   [](const AssetSource&, std::string&) -> std::shared_ptr<Object> {
                                       // Its what() text becomes the end of the error line.
                                       // std::out_of_range is a logic_error, so a handler for
                                       // std::runtime_error alone would let it through.
                                       throw std::out_of_range("the decoder gave up");
                                   }});
        Put("Broken.bin", "x");
    }
};

TEST_F(ThrowingLoaderTest, LoadFailsWithAnErrorLine) {
    EXPECT_FALSE(Resources::Load<ThrowingAsset>("Broken"));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"ThrowingAsset Broken: the decoder gave up."}));
}

// The exception must not escape from Tick, nor leave the task unfinished, which would keep a
// coroutine awaiting it suspended forever. The task completes with an empty result and the same
// line as the direct load.
TEST_F(ThrowingLoaderTest, AwaitedAsyncLoadCompletesEmpty) {
    auto task = Resources::LoadAsync<ThrowingAsset>("Broken");
    engine.Tick(0.016);
    // Asserted first, because the result is read only from a finished task.
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(Errors(), (std::vector<std::string>{"ThrowingAsset Broken: the decoder gave up."}));
}

TEST_F(LoadTest, AsyncLoadCompletesOnALaterFrame) {
    Put("Text/a.txt", "A");
    std::vector<std::string> seen;
    // The callbacks capture seen by reference and run inside a later Tick, so it has to outlive
    // that call.
    Resources::LoadAsync<TextAsset>(
        "Text/a", [&](Ref<TextAsset> t) { seen.push_back(t ? t->Text() : "null"); });
    Resources::LoadAsync<TextAsset>(
        "Text/missing", [&](Ref<TextAsset> t) { seen.push_back(t ? t->Text() : "null"); });
    // A third request for a path that is already pending. It must end with the same cached asset
    // that a direct Load returns.
    auto task = Resources::LoadAsync<TextAsset>("Text/a");
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(task.IsDone());

    engine.Tick(0.016);
    // One Tick finishes both loads, in the order requested, and a missing file still calls its
    // callback, with an empty handle.
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "null"}));
    ASSERT_TRUE(task.IsDone());
    ASSERT_TRUE(task.Result());
    EXPECT_EQ(task.Result()->Text(), "A");
    EXPECT_EQ(task.Result().Get(), Resources::Load<TextAsset>("Text/a").Get());

    // Already cached: still on the next frame, never within the call.
    auto again = Resources::LoadAsync<TextAsset>("Text/a");
    EXPECT_FALSE(again.IsDone());
    engine.Tick(0.016);
    EXPECT_TRUE(again.IsDone());
}

// The second load is not requested until the first has finished, so the two never share a frame.
// An empty handle adds "-", which would show in the result which load failed.
tasks::Task<std::string> AwaitTwo() {
    auto a = co_await Resources::LoadAsync<TextAsset>("Text/a");
    auto b = co_await Resources::LoadAsync<TextAsset>("Text/b");
    co_return (a ? a->Text() : "-") + (b ? b->Text() : "-");
}

TEST_F(LoadTest, AsyncLoadsCanBeAwaitedInSequence) {
    Put("Text/a.txt", "A");
    Put("Text/b.txt", "B");
    auto task = AwaitTwo();
    // The first Tick completes a and resumes the coroutine, which then requests b. As a load never
    // completes within the call that requests it, the second Tick is needed before "AB" is ready.
    engine.Tick(0.016);
    EXPECT_FALSE(task.IsDone());
    engine.Tick(0.016);
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), "AB");
}

// Creates its engines by hand instead of using the fixture, since it needs two of them, one after
// the other, over different folders.
TEST(LoadWithoutFixture, ANewEngineOverAnotherFolderDoesNotSeeTheOldCache) {
    testsupport::TempFolder a;
    testsupport::TempFolder b;
    testsupport::WriteFile(a / "app" / "resources" / "x.txt", "from a");
    testsupport::WriteFile(b / "app" / "resources" / "x.txt", "from b");
    // Declared outside the block so that the handle outlives the first engine and can be tested
    // afterwards.
    Ref<TextAsset> old;
    {
        EngineOptions o;
        o.applicationFolder = a / "app";
        o.persistentDataFolder = a / "data";
        Engine engine(o);
        old = Resources::Load<TextAsset>("x");
        EXPECT_EQ(old->Text(), "from a");
    }
    EngineOptions o;
    o.applicationFolder = b / "app";
    o.persistentDataFolder = b / "data";
    // The same path "x" now belongs to another folder. A cache that outlived the first engine
    // would answer "from a" here.
    Engine engine(o);
    EXPECT_EQ(Resources::Load<TextAsset>("x")->Text(), "from b");
    // The first engine's asset is gone with it, so the old handle has to read as empty instead of
    // dangling.
    EXPECT_FALSE(old);
}

// One engine after another in the same place, over the same folder: the second reads the file as
// it is now, not the first one's asset.
TEST(LoadWithoutFixture, ANewEngineAtTheSameAddressDoesNotSeeTheOldCache) {
    testsupport::TempFolder folder;
    testsupport::WriteFile(folder / "app" / "resources" / "x.txt", "first");
    const EngineOptions o = testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock);
    // An optional keeps its value inside itself, so reset followed by emplace builds the second
    // engine at the address of the first. Recognising the cache's owner by address alone would not
    // tell the two apart.
    std::optional<Engine> engine;
    engine.emplace(o);
    const Engine* firstAddress = &*engine;
    EXPECT_EQ(Resources::Load<TextAsset>("x")->Text(), "first");
    // The first engine is destroyed before the file is rewritten, so only a leftover cache entry
    // could still supply "first".
    engine.reset();
    testsupport::WriteFile(folder / "app" / "resources" / "x.txt", "second");
    engine.emplace(o);
    // Guards the premise of the test: with different addresses the check below could pass without
    // covering this case.
    ASSERT_EQ(&*engine, firstAddress);
    EXPECT_EQ(Resources::Load<TextAsset>("x")->Text(), "second");
}

}  // namespace
}  // namespace restest
