#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/tasks/Task.h"

// Fills the configuration store from "GameConfig.ini": the working copy in the persistent data
// folder, made once from the copy packaged with the application and read at every later start.
// Lives on the boot object; holds no state of its own.
class GameConfig : public engine::Component {
public:
    static constexpr const char* ConfigName = "GameConfig.ini";

    GameConfig() = default;

    // Empties the store, then reads the working copy; with `cover`, or when there is none yet,
    // first copies the packaged file over it. `callback` runs once the store is filled (also after
    // a failed copy, against an empty store). Yields whether the store was filled; failures are
    // written to the console, never raised.
    tasks::Task<bool> InitializeConfigAsync(std::function<void()> callback, bool cover);

    // Copies the packaged file to `savePath` through a file:// web request streamed to that path,
    // then reads it into the store: (true, "") or (false, the failure text).
    tasks::Task<std::pair<bool, std::string>> CoDownloadFile(std::string savePath);

    // Deletes a file at `filePath`, or creates its folder when missing.
    void MakeSureCanSaveToPath(const std::string& filePath);

    static std::string GetPackagedFile();
    static std::string GetPersistentFile();
    // Deletes the working copy; a missing one is no error.
    static void Clear();

private:
    void ParasConfig(const std::string& path);
};

// Every line of `text` that contains "=" goes to ConfigHelper::SetValue(line, true), in order.
// Lines end at CR, LF or CR LF; a leading UTF-8 byte-order mark is ignored.
void ParseConfigText(std::string_view text);
