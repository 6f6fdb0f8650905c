#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Task.h"

namespace engine {

// Why a resource path is refused, or "" when it is fine. A path is relative to the resources
// folder, uses "/" between parts and names no extension: no empty, "." or ".." parts, no absolute
// paths, no backslashes, drive letters or NUL.
std::string ResourcePathProblem(std::string_view path);

// What a decoder reads: one asset's bytes and where they came from. Built-in resources and
// package entries go through the same decoders.
struct AssetSource {
    std::string path;       // resource path or package location: for messages and the asset's name
    std::string extension;  // of the file or entry, e.g. ".json"
    std::span<const std::uint8_t> bytes;
    std::filesystem::path file;  // the file on disk, for built-in resources; empty in a package
    // Loads an asset this one refers to (a sprite's texture) from where this one came from.
    std::function<Ref<Object>(const std::string& path, std::type_index type, std::string& problem)>
        loadRelated;
    // The bytes of the file or entry beside this one with a plain name (a font descriptor's font
    // file); nothing when there is none.
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name)> readSibling;
};

// Decodes one kind of asset. Returns null and sets `problem` when the content is malformed.
struct AssetLoader {
    std::string typeName;                 // for messages and manifests, e.g. "Sprite"
    std::vector<std::string> extensions;  // tried in order, e.g. {".json", ".png"}
    std::function<std::shared_ptr<Object>(const AssetSource& source, std::string& problem)> decode;
};

// Built-in resources: assets shipped in the application's resources folder
// (Application::ResourcesPath()), by extension-less path such as "MainPackageRes/Prefabs/UIRoot".
// Each asset type maps the path to a file by its extensions (see README.md). Loaded assets are kept
// by path and type for the running engine, and are owned by this cache: handles go empty when it is
// dropped (a new engine, UnloadAll). Main thread only.
class Resources {
public:
    // The asset, or an empty handle with a line on the console: a warning for a missing file, an
    // error for a refused path or malformed content.
    template <class T>
    static Ref<T> Load(std::string_view path) {
        return Ref<Object>(LoadAs(path, typeid(T), nullptr).get()).As<T>();
    }
    // As Load, but quiet: on failure `problem` (when given) receives the line Load would write.
    template <class T>
    static Ref<T> TryLoad(std::string_view path, std::string* problem) {
        std::string ignored;
        return Ref<Object>(LoadAs(path, typeid(T), problem ? problem : &ignored).get()).As<T>();
    }

    // Loads on a later frame (the start of the next one), on the main thread; also when the asset
    // is already cached, so callers see one order of events. Without a running engine the load
    // happens at once. The callback's failures go to the console like any scheduled work.
    template <class T>
    static void LoadAsync(std::string_view path, std::function<void(Ref<T>)> done) {
        LoadLater([p = std::string(path), done = std::move(done)] {
            Ref<T> asset = Load<T>(p);
            if (done) done(asset);
        });
    }
    template <class T>
    static tasks::Task<Ref<T>> LoadAsync(std::string_view path) {
        tasks::CompletionSource<Ref<T>> source;
        LoadAsync<T>(path, [source](Ref<T> asset) mutable { source.TrySetResult(asset); });
        return source.GetTask();
    }

    // The resource path an asset was loaded from, if it came from here.
    static std::optional<std::string> PathOf(const Object& asset);

    // Drops every cached asset.
    static void UnloadAll();

    // Adds or replaces the loader of an asset type, for the current engine (every engine starts
    // with the built-in loaders only; while no engine runs, for the no-engine state).
    static void RegisterLoader(std::type_index type, AssetLoader loader);
    // The decoder table, shared with the package manager: the loader of a type, or of a type
    // name; null when there is none. Valid while the engine runs.
    static const AssetLoader* FindLoader(std::type_index type);
    static const AssetLoader* FindLoader(std::string_view typeName,
                                         std::type_index* type = nullptr);

private:
    // Null on failure; logs unless `problem` is given, which then receives the text.
    static std::shared_ptr<Object> LoadAs(std::string_view path, std::type_index type,
                                          std::string* problem);
    static void LoadLater(std::function<void()> work);
};

}  // namespace engine
