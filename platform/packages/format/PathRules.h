#pragma once

#include <string>
#include <string_view>

namespace packages {

// Why `path` cannot name something inside a package (an asset location or an archive entry), or ""
// when it can: empty, absolute ("/..." or a drive letter), holding "\\" or control characters, or
// with an empty, "." or ".." part.
std::string RelativePathProblem(std::string_view path);

// `text` quoted for an error message, with control characters shown as \xNN.
std::string Quoted(std::string_view text);

}  // namespace packages
