/*
 * Keeps small key/value settings in memory as one JSON object and moves them to and from disk as a
 * whole. Load fills the object once, on construction; the getters and setters then work only on
 * memory, and a change raises dirty_, which is what makes Save do any work. StoredSettings holds
 * no data of its own: each static call asks File() for the store in use at that moment and
 * forwards to it. Nothing is written by destroying a SettingsFile, so changes made after the last
 * successful Save are lost with it.
 */
#include "platform/engine/StoredSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FolderSync.h"

namespace engine {
namespace {

// Writes the whole text and returns true only once write, fsync and close have all succeeded. On
// failure a partial file may remain, which Save removes. O_TRUNC clears a temporary file left over
// from an earlier run.
bool WriteDurably(const std::filesystem::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        // A signal can interrupt the write before any byte is taken; n is then -1 and the same
        // range is tried again. A short write is no failure either: the pointer moves on and the
        // rest follows in the next round.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands on the left of && so that the descriptor is released even when ok is already
    // false.
    return ::close(fd) == 0 && ok;
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path path)
    : path_(std::move(path)), values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
    Load();
}

// Defined here because the header only forward-declares the JSON type, and the unique_ptr needs
// the complete type to delete it.
SettingsFile::~SettingsFile() = default;

void SettingsFile::Load() {
    *values_ = nlohmann::json::object();
    // Cleared before reading, so it stays false on the error paths too. A file that could not be
    // parsed is therefore left as it is on disk until some setter or delete marks the store
    // changed and Save runs.
    dirty_ = false;
    std::error_code ec;
    // A missing file gives an empty store without an error line.
    if (!std::filesystem::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    if (in.is_open() && std::filesystem::is_regular_file(path_, ec)) text << in.rdbuf();
    // Opening a folder as a stream can succeed on POSIX systems, so being open is not enough and
    // the path must also name a regular file.
    if (!in.is_open() || !std::filesystem::is_regular_file(path_, ec) || in.bad()) {
        Console::Error("Stored settings \"" + path_.string() +
                       "\" cannot be read; starting empty.");
        return;
    }
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing. An empty file takes this path as well, since empty text is not valid JSON.
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Console::Error("Stored settings \"" + path_.string() +
                       "\" are not a JSON object; starting empty.");
        return;
    }
    // Keep only the value kinds this store writes; anything else would read as a default anyway.
    for (auto& [key, value] : parsed.items())
        if (value.is_number() || value.is_string()) (*values_)[key] = value;
}

// The parser stores non-negative integers as unsigned, while SetInt stores signed ones, so the
// same setting can arrive in either form before and after a reload. Both are checked against the
// int range: 3000000000 in the file is above 2147483647 and gives defaultValue.
int SettingsFile::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_->find(key);
    if (it == values_->end() || !it->is_number_integer()) return defaultValue;
    // Read unsigned values as such: a huge one read as signed would wrap into the int range.
    if (it->is_number_unsigned())
        return it->get<std::uint64_t>() >
                       static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? defaultValue
                   : static_cast<int>(it->get<std::uint64_t>());
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(v);
}

float SettingsFile::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_->find(key);
    // Only numbers stored as floating point count. SetFloat(key, 2.0f) still reads back after a
    // reload because it is written as 2.0, whereas a hand-written 2 is an integer and gives the
    // default.
    if (it == values_->end() || !it->is_number_float()) return defaultValue;
    // A value beyond the float range (only a hand-edited file has one) is no float at all.
    const double v = it->get<double>();
    if (!std::isfinite(static_cast<float>(v))) return defaultValue;
    return static_cast<float>(v);
}

std::string SettingsFile::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_->find(key);
    if (it == values_->end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

void SettingsFile::SetInt(std::string_view key, int value) {
    (*values_)[std::string(key)] = value;
    dirty_ = true;
}

void SettingsFile::SetFloat(std::string_view key, float value) {
    // Returning here leaves both the previous value of the key and dirty_ untouched.
    if (!std::isfinite(value)) {
        Console::Error("Stored setting \"" + std::string(key) + "\" refused: not a finite number.");
        return;
    }
    (*values_)[std::string(key)] = static_cast<double>(value);
    dirty_ = true;
}

void SettingsFile::SetString(std::string_view key, std::string_view value) {
    (*values_)[std::string(key)] = std::string(value);
    dirty_ = true;
}

// True whatever the type of the value: after SetString("a", "1"), HasKey("a") is true while
// GetInt("a", 7) still returns 7.
bool SettingsFile::HasKey(std::string_view key) const {
    return values_->contains(key);
}

void SettingsFile::DeleteKey(std::string_view key) {
    auto it = values_->find(key);
    // Deleting an absent key changes nothing, so it must not cause a rewrite of the file.
    if (it == values_->end()) return;
    values_->erase(it);
    dirty_ = true;
}

void SettingsFile::DeleteAll() {
    *values_ = nlohmann::json::object();
    dirty_ = true;
}

bool SettingsFile::Save() {
    // True here means there was nothing to write. dirty_ is cleared only after the rename has
    // succeeded, so a failed save can be repeated by calling Save again.
    if (!dirty_) return true;
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, opening the temporary
    // file inside it fails and is reported below.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // The temporary file sits in the same folder as the target because a rename cannot cross file
    // systems.
    std::filesystem::path temp = path_;
    temp += ".tmp";
    // Invalid UTF-8 in a stored string is replaced rather than failing the whole save.
    const std::string text = values_->dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    // The data must be on disk before the rename makes it the settings file: otherwise a power
    // loss right after the rename can leave an empty or partial file in place of the old one.
    if (!WriteDurably(temp, text)) {
        std::filesystem::remove(temp, ec);
        Console::Error("Stored settings \"" + path_.string() + "\" could not be written.");
        return false;
    }
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        Console::Error("Stored settings \"" + path_.string() + "\" could not be replaced.");
        return false;
    }
    SyncFolderOf(path_);
    dirty_ = false;
    return true;
}

namespace {
// The file while no engine runs, in the persistent data folder of that time.
struct NoEngineSettings {
    SettingsFile file{Application::PersistentDataPath() / kStoredSettingsFileName};
};
}  // namespace

// Looked up anew on each call, so the static functions follow whichever engine is current. A
// caller that keeps the reference would go on using the old store after the engine changes.
SettingsFile& StoredSettings::File() {
    if (Engine* e = Engine::Current()) return e->Settings();
    return Engine::StateOrFallback<NoEngineSettings>().file;
}

int StoredSettings::GetInt(std::string_view key, int d) {
    return File().GetInt(key, d);
}
float StoredSettings::GetFloat(std::string_view key, float d) {
    return File().GetFloat(key, d);
}
std::string StoredSettings::GetString(std::string_view key, std::string_view d) {
    return File().GetString(key, d);
}
void StoredSettings::SetInt(std::string_view key, int v) {
    File().SetInt(key, v);
}
void StoredSettings::SetFloat(std::string_view key, float v) {
    File().SetFloat(key, v);
}
void StoredSettings::SetString(std::string_view key, std::string_view v) {
    File().SetString(key, v);
}
bool StoredSettings::HasKey(std::string_view key) {
    return File().HasKey(key);
}
void StoredSettings::DeleteKey(std::string_view key) {
    File().DeleteKey(key);
}
void StoredSettings::DeleteAll() {
    File().DeleteAll();
}
bool StoredSettings::Save() {
    return File().Save();
}

}  // namespace engine
