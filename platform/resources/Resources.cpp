/*
 * Turns an extension-less path and an asset type into a live asset, decoding a file once and
 * returning the same object while it stays alive. A load finds the type's loader, checks the path,
 * asks the cache, then tries the loader's extensions in order under the resources folder. A
 * decoder can come back into the same load through a callback for the assets it refers to. The
 * cache and the loader table are state of the current engine, so they are fetched on each use
 * rather than kept in globals. A failed load produces one text, which goes either to the caller or
 * to the console.
 */
#include "platform/resources/Resources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PathParts.h"
#include "platform/resources/AssetLoaders.h"
#include "platform/tasks/Scheduler.h"

namespace engine {

std::string ResourcePathProblem(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.find('\0') != std::string_view::npos) return "the path holds a NUL character";
    if (path.find('\\') != std::string_view::npos) return "the path holds a backslash";
    if (path.front() == '/') return "absolute paths are not allowed";
    // A colon in second place marks a drive letter: "C:x" is refused here, while "ab:c" passes
    // this test.
    if (path.size() >= 2 && path[1] == ':') return "absolute paths are not allowed";
    switch (FindPathPartFault(path)) {
        case PathPartFault::None:
            return {};
        case PathPartFault::Empty:
            return "the path is empty";
        case PathPartFault::EmptyPart:
            return "the path has an empty part";
        case PathPartFault::DotDotPart:
            return "\"..\" is not allowed";
        case PathPartFault::DotPart:
            return "\".\" parts are not allowed";
    }
    return {};
}

namespace {

// The type is part of the key, so one path loaded as two types gives two separate entries.
struct CacheKey {
    std::type_index type;
    std::string path;
    bool operator<(const CacheKey& o) const {
        return type != o.type ? type < o.type : path < o.path;
    }
};

// The cache belongs to one engine (its state, so a new engine never sees an earlier one's assets,
// wherever it happens to live) over one resources folder; loads made while no engine runs share the
// no-engine state's.
struct Cache {
    std::filesystem::path folder;
    std::map<CacheKey, std::shared_ptr<Object>> assets;
    // The reverse of `assets`, keyed by bare address. The two maps must lose their entries
    // together: an address left behind could later belong to a different object and give it the
    // wrong path.
    std::unordered_map<const Object*, std::string> paths;

    void Clear() {
        assets.clear();
        paths.clear();
    }
};

// All access to the cache goes through here, because this is where a changed resources folder is
// noticed. Assets from the old folder are dropped then, since the same path may now mean another
// file.
Cache& TheCache() {
    Cache& cache = Engine::StateOrFallback<Cache>();
    const std::filesystem::path& folder = Application::ResourcesPath();
    if (cache.folder != folder) {
        cache.Clear();
        cache.folder = folder;
    }
    return cache;
}

// Loaders added at run time belong to the engine they were added to, like its cache.
struct LoaderTable {
    std::map<std::type_index, AssetLoader> loaders = BuiltInAssetLoaders();
};

// Map nodes do not move, so a loader's address stays good when others are added; replacing a
// loader assigns to the same node.
std::map<std::type_index, AssetLoader>& Loaders() {
    return Engine::StateOrFallback<LoaderTable>().loaders;
}

// Binary mode keeps line endings and other bytes as they are. An empty file counts as read and
// leaves `out` empty.
bool ReadWhole(const std::filesystem::path& file, std::vector<std::uint8_t>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// Only successes are cached, so a failed load looks at the disk again next time.
std::shared_ptr<Object> Resources::LoadAs(std::string_view path, std::type_index type,
                                          std::string* problem) {
    enum class Level { Warning, Error };
    auto fail = [&](Level level, const std::string& text) -> std::shared_ptr<Object> {
        if (problem)
            *problem = text;
        else if (level == Level::Warning)
            Console::Warning(text);
        else
            Console::Error(text);
        return nullptr;
    };
    auto loaderIt = Loaders().find(type);
    if (loaderIt == Loaders().end())
        return fail(Level::Error,
                    "Resources: no loader for the asset type of \"" + std::string(path) + "\".");
    const AssetLoader& loader = loaderIt->second;
    // This must come before the path is joined to the folder: operator/ on an absolute right-hand
    // side would replace the folder altogether.
    if (std::string why = ResourcePathProblem(path); !why.empty())
        return fail(Level::Error,
                    "Resources: the path \"" + std::string(path) + "\" is refused: " + why + ".");

    Cache& cache = TheCache();
    const CacheKey key{type, std::string(path)};
    if (auto hit = cache.assets.find(key); hit != cache.assets.end()) {
        if (hit->second->IsAlive()) return hit->second;
        // The reverse entry goes first, while `hit` still gives the address; erasing from `assets`
        // makes `hit` invalid.
        cache.paths.erase(hit->second.get());  // destroyed by its user: load it afresh
        cache.assets.erase(hit);
    }

    const std::filesystem::path& folder = cache.folder;
    std::string looked;
    // The extension is appended, not substituted. With {".json", ".png"}, "UI/Icon" tries
    // UI/Icon.json, then UI/Icon.png. The first regular file decides the result: if it cannot be
    // read or decoded, the later extensions are not tried.
    for (const std::string& ext : loader.extensions) {
        const std::filesystem::path file = folder / (std::string(path) + ext);
        looked += (looked.empty() ? "" : ", ") + std::string(path) + ext;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if (!IsInsideFolder(folder, file))
            return fail(Level::Error, "Resources: the path \"" + std::string(path) +
                                          "\" is refused: it leads outside the resources folder.");
        std::vector<std::uint8_t> bytes;
        if (!ReadWhole(file, bytes))
            return fail(Level::Error,
                        loader.typeName + " " + key.path + ": cannot read " + file.string() + ".");
        AssetSource source;
        source.path = key.path;
        source.extension = ext;
        // A view of the local buffer, valid only during decode; a decoder must copy what it keeps.
        // `readSibling` stays unset here, so a decoder has to test it before calling it.
        source.bytes = bytes;
        source.file = file;
        // Related assets use the same cache, so two sprites can share one texture. Their failure
        // text goes to the decoder and not to the console. The handle is made from a bare pointer
        // because the cache remains the owner.
        source.loadRelated = [](const std::string& related, std::type_index relatedType,
                                std::string& why) {
            return Ref<Object>(LoadAs(related, relatedType, &why).get());
        };
        std::string why;
        std::shared_ptr<Object> asset;
        try {
            asset = loader.decode(source, why);
        } catch (const std::exception& e) {
            // A decoder that throws fails this load like any malformed content, so that no
            // caller (an awaited asynchronous load included) is left without an answer.
            asset = nullptr;
            why = loader.typeName + " " + key.path + ": " + e.what() + ".";
        } catch (...) {
            asset = nullptr;
            why = loader.typeName + " " + key.path + ": its loader failed.";
        }
        if (!asset) return fail(Level::Error, why);
        cache.paths[asset.get()] = key.path;
        cache.assets[key] = asset;
        return asset;
    }
    // Reached only when no extension matched a regular file; this is the one failure reported as a
    // warning.
    return fail(Level::Warning, "Resources: no " + loader.typeName + " at \"" + std::string(path) +
                                    "\" (looked for " + looked + ").");
}

// With no scheduler the work runs before this returns, so callers must have their own state ready
// before they call.
void Resources::LoadLater(std::function<void()> work) {
    if (tasks::Scheduler* scheduler = tasks::Scheduler::Current()) {
        scheduler->NextFrame(std::move(work));
        return;
    }
    work();
}

std::optional<std::string> Resources::PathOf(const Object& asset) {
    Cache& cache = TheCache();
    // A destroyed asset can still be listed until its path is loaded again, hence the separate
    // test for being alive.
    auto it = cache.paths.find(&asset);
    if (it == cache.paths.end() || !asset.IsAlive()) return std::nullopt;
    return it->second;
}

void Resources::UnloadAll() {
    TheCache().Clear();
}

void Resources::RegisterLoader(std::type_index type, AssetLoader loader) {
    // Assets already cached from an earlier loader are kept and still returned; only later
    // decoding uses the new one.
    Loaders()[type] = std::move(loader);
}

}  // namespace engine

namespace engine {

const AssetLoader* Resources::FindLoader(std::type_index type) {
    auto it = Loaders().find(type);
    return it == Loaders().end() ? nullptr : &it->second;
}

// Scans in the table's type order, so the first match wins if two types share a name. `type` is
// left untouched when nothing matches.
const AssetLoader* Resources::FindLoader(std::string_view typeName, std::type_index* type) {
    for (auto& [key, loader] : Loaders())
        if (loader.typeName == typeName) {
            if (type) *type = key;
            return &loader;
        }
    return nullptr;
}

}  // namespace engine
