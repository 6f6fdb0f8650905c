/*
 * Writes a small but complete package source to disk: package.json from the constructor's argument
 * or the default, and the same six other files in either case.
 */
#include "tests/tools/package-builder/SourceFolder.h"

namespace testsupport {

const char* const SourceFolder::kDescription = R"({
  "package": "Main",
  "version": "1.2.0",
  "bundles": [
    {"name": "ui", "builtin": true, "dependencies": ["texts"],
     "assets": ["Assets/Res/Prefabs/"]},
    {"name": "texts", "builtin": false,
     "assets": ["Assets/Res/Texts/Hello.txt", {"file": "Assets/Res/Config/Game.json"}]},
    {"name": "voice_gameres_audio", "builtin": true, "assets": ["Assets/Res/Audio/Ding.bytes"]}
  ]
})";

SourceFolder::SourceFolder(const std::string& description) {
    Write("package.json", description.empty() ? kDescription : description);
    Write("Assets/Res/Prefabs/Panel.json", R"({"name": "Panel"})");
    Write("Assets/Res/Prefabs/Sub/Item.json", R"({"name": "Item"})");
    // A folder entry takes subfolders too but skips dot files, so Prefabs/ gives two assets and
    // the default package five.
    Write("Assets/Res/Prefabs/.hidden", "not packed");
    Write("Assets/Res/Texts/Hello.txt", "Hello\n");
    Write("Assets/Res/Config/Game.json", R"({"speed": 2})");
    // The explicit length keeps the leading zero byte from ending the string.
    Write("Assets/Res/Audio/Ding.bytes", std::string("\x00\x01\x02 audio", 9));
}

void SourceFolder::Write(const std::filesystem::path& relative, const std::string& bytes) const {
    WriteFile(folder_ / relative, bytes);
}

}  // namespace testsupport
