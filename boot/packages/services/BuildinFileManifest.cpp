/*
 * Reads the list of built-in files from a packaged JSON settings asset. Load fetches the asset and
 * passes its data to FromJson, which checks the structure and takes each element's fields through
 * Text. An absent asset gives no manifest and an absent or null list an empty one, while data of
 * the wrong shape raises engine::FormatError.
 */
#include "boot/packages/services/BuildinFileManifest.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/JsonLimits.h"
#include "platform/resources/Assets.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SettingsAsset.h"

namespace {

constexpr const char* kResourcePath = "BuildinFileManifest";

// A missing field and one of another type fail alike; an empty text is accepted.
std::string Text(const nlohmann::json& item, const char* field) {
    const auto found = item.find(field);
    if (found == item.end() || !found->is_string())
        throw engine::FormatError(std::string("BuildinFileManifest: an element's \"") + field +
                                  "\" is not a text: " + engine::JsonPreview(item));
    return found->get<std::string>();
}

}  // namespace

BuildinFileManifest BuildinFileManifest::FromJson(const nlohmann::json& json) {
    engine::RequireJsonDepth(json, "BuildinFileManifest");
    if (!json.is_object()) throw engine::FormatError("BuildinFileManifest: expected a JSON object");
    BuildinFileManifest manifest;
    const auto list = json.find("BuildinFiles");
    if (list == json.end() || list->is_null()) return manifest;
    if (!list->is_array())
        throw engine::FormatError("BuildinFileManifest: \"BuildinFiles\" is not a list");
    manifest.BuildinFiles.reserve(list->size());
    // One faulty element fails the whole read, so the caller never receives a shortened list.
    for (const auto& item : *list) {
        if (!item.is_object())
            throw engine::FormatError("BuildinFileManifest: an element is not an object: " +
                                      engine::JsonPreview(item));
        manifest.BuildinFiles.push_back(
            {Text(item, "PackageName"), Text(item, "FileName"), Text(item, "FileCRC32")});
    }
    return manifest;
}

std::optional<BuildinFileManifest> BuildinFileManifest::Load() {
    std::string problem;
    const auto asset = engine::Resources::TryLoad<engine::SettingsAsset>(kResourcePath, &problem);
    if (!asset) {
        // The load has failed, and the file's existence decides what that means: a file that is
        // there but did not load is an error with the loader's reason, no file means no manifest.
        // With the error code, exists does not throw for a path it cannot examine but returns
        // false, which counts as absent.
        std::error_code ignored;
        const auto file =
            engine::Application::ResourcesPath() / (std::string(kResourcePath) + ".json");
        if (std::filesystem::exists(file, ignored))
            throw engine::FormatError("BuildinFileManifest: " + problem);
        return std::nullopt;
    }
    return FromJson(asset->Data());
}
