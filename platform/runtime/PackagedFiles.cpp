/*
 * Finds and reads files below one folder, which is kept with an open flag in per-engine state.
 * Exists and ReadAllBytes both go through Resolve, which checks the path's text first and then
 * where it leads on disk. Before Open and after Close, every lookup finds nothing.
 */
#include "platform/runtime/PackagedFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PathParts.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

struct Access {
    bool open = false;
    fs::path root;
};

Access& State() {
    return Engine::StateOrFallback<Access>();
}

// Judges the text alone, before the disk is touched: "", "/a" and "a\b" are refused here.
bool PlainRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    return FindPathPartFault(path) == PathPartFault::None;
}

// The regular file a relative path names inside the packaged folder, with every link resolved;
// nothing when the path is refused, leads outside the folder, or names no regular file.
std::optional<fs::path> Resolve(std::string_view relativePath) {
    const Access& state = State();
    if (!state.open || !PlainRelative(relativePath)) return std::nullopt;
    std::error_code error;
    // The root has its links resolved too, since a root reached through a link would not match the
    // resolved paths of its own files.
    const fs::path root = fs::weakly_canonical(state.root, error);
    if (error) return std::nullopt;
    const fs::path file = fs::weakly_canonical(root / std::string(relativePath), error);
    if (error) return std::nullopt;
    // Must come after the links are resolved: a plain-looking path can still lead out through one.
    if (!IsInsideFolder(root, file)) return std::nullopt;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return file;
}

}  // namespace

void PackagedFiles::Open() {
    State().root = Application::PackagedFilesPath();
    State().open = true;
}

bool PackagedFiles::IsOpen() {
    return State().open;
}

const fs::path& PackagedFiles::Root() {
    // Gives the returned reference something that outlives the call.
    static const fs::path none;
    return State().open ? State().root : none;
}

bool PackagedFiles::Exists(std::string_view relativePath) {
    return Resolve(relativePath).has_value();
}

std::optional<std::string> PackagedFiles::ReadAllBytes(std::string_view relativePath) {
    const auto file = Resolve(relativePath);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets failbit on the output stream only, so it yields an empty string, not
    // nothing.
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

void PackagedFiles::Close() {
    State().open = false;
    State().root.clear();
}

}  // namespace engine
