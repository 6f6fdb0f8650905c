#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// What is wrong with the "/"-separated parts of a relative name from outside (a resource path, a
// packaged file, a remote file name, a downloaded file's name): the first fault found, reading
// from the left. Every caller refuses all of these; each adds its own further rules (backslashes,
// control characters, absolute forms).
enum class PathPartFault {
    None,
    Empty,       // the whole name is empty
    EmptyPart,   // "a//b", "/a", "a/"
    DotPart,     // "a/./b"
    DotDotPart,  // "../a", "a/.."
};
PathPartFault FindPathPartFault(std::string_view name);

// Whether `file` lies inside `folder` (not the folder itself) once links are followed in both;
// false when either cannot be resolved.
bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace engine
