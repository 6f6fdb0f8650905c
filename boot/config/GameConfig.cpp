/*
 * Brings the packaged configuration file into the persistent data folder and parses it line by
 * line into ConfigHelper. InitializeConfigAsync empties the store, then either parses an existing
 * working copy at once or awaits CoDownloadFile, which clears the target, streams the file there
 * and parses the result. A failed request removes the target, so a later start copies again
 * instead of reading a partial file. The callback runs after parsing, while the task's result
 * tells whether it succeeded.
 */
#include "boot/config/GameConfig.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "boot/config/ConfigHelper.h"
#include "boot/web/WebRequestResultExtensions.h"
#include "foundation/format/CompositeFormat.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/net/FileUrl.h"
#include "platform/net/WebRequest.h"

namespace {

namespace fs = std::filesystem;

// "A file exists" means a regular file: a folder at the path is never read as an empty
// configuration, nor deleted as if it were the working copy.
bool IsFile(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

// symlink_status looks at the entry itself, so a link to a folder is removed as a link while a
// real folder stays. Errors are ignored, and callers cannot tell whether anything was deleted.
void RemoveFile(const std::string& path) {
    std::error_code ignored;
    if (!fs::is_directory(fs::symlink_status(path, ignored))) fs::remove(path, ignored);
}

// The coroutines below may outlive the component (it can be destroyed while they wait), so after
// their first suspension they use only these free functions, never `this`.
void ParseConfigFile(const std::string& path) {
    if (!IsFile(path)) return;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    ParseConfigText(content.str());
}

}  // namespace

// Lines are stored with overwriting on, so the last of several lines with the same key wins.
void ParseConfigText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        const auto line = text.substr(0, end);
        if (line.find('=') != std::string_view::npos) ConfigHelper::SetValue(line, true);
        if (end == std::string_view::npos) break;
        // In "a=1\r\nb=2" the break is found at index 3 and 5 characters are dropped, leaving
        // "b=2". A lone CR or LF drops one character more than the line.
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
}

std::string GameConfig::GetPackagedFile() {
    return engine::Application::PackagedFilesPath().string() + "/" + ConfigName;
}

std::string GameConfig::GetPersistentFile() {
    return engine::Application::PersistentDataPath().string() + "/" + ConfigName;
}

void GameConfig::Clear() {
    RemoveFile(GetPersistentFile());
}

// These file system calls throw on failure, unlike the helpers above. An existing file proves that
// its folder exists, hence the early return.
void GameConfig::MakeSureCanSaveToPath(const std::string& filePath) {
    const fs::path path(filePath);
    if (IsFile(filePath)) {
        fs::remove(path);
        return;
    }
    if (path.has_parent_path() && !fs::exists(path.parent_path()))
        fs::create_directories(path.parent_path());
}

void GameConfig::ParasConfig(const std::string& path) {
    ParseConfigFile(path);
}

tasks::Task<bool> GameConfig::InitializeConfigAsync(std::function<void()> callback, bool cover) {
    try {
        // Clearing comes first so that keys from an earlier run do not survive, whichever branch
        // follows.
        ConfigHelper::Clear();
        const std::string path = GetPersistentFile();
        if (!cover && IsFile(path)) {
            ParasConfig(path);
            if (callback) callback();
            co_return true;
        }
        const auto [ok, message] = co_await CoDownloadFile(path);
        if (!ok) engine::Console::Error(message);
        // Runs inside the try block, so a std::exception thrown by the callback is logged and
        // turns the result into false.
        if (callback) callback();
        co_return ok;
    } catch (const std::exception& failure) {
        engine::Console::Exception(failure);
    }
    co_return false;
}

tasks::Task<std::pair<bool, std::string>> GameConfig::CoDownloadFile(std::string savePath) {
    // Stands outside the try block below, so a failure to prepare the path is raised and not
    // returned as a (false, text) pair.
    MakeSureCanSaveToPath(savePath);
    const std::string url = GetPackagedFile();
    // The web request wants an address; the lines name the packaged file as it is.
    auto request = net::WebRequest::Get(net::FileUrl(url));
    request.SetDownloadFile(savePath);
    co_await request.Send();
    try {
        if (WebRequestResultExtensions::IsError(request)) {
            engine::Console::Error(
                format::Format("Download File Failed!!url = {0}, savePath = {1}， err = {2}", url,
                               savePath, request.Error()));
            // A leftover here would pass the IsFile test at the next start and be parsed as a
            // complete working copy.
            RemoveFile(savePath);
            co_return std::pair<bool, std::string>(false, request.Error());
        }
        request.Release();
        ParseConfigFile(savePath);
        co_return std::pair<bool, std::string>(true, std::string());
    } catch (const std::exception& failure) {
        co_return std::pair<bool, std::string>(false, std::string(failure.what()));
    }
}
