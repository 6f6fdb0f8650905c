/*
 * Judges names and paths that come from outside, in two separate ways: one scans the text alone
 * for bad parts, the other resolves both paths on disk and compares the results.
 */
#include "platform/engine/PathParts.h"

#include <algorithm>
#include <system_error>

namespace engine {

PathPartFault FindPathPartFault(std::string_view name) {
    if (name.empty()) return PathPartFault::Empty;
    std::size_t start = 0;
    // With `<=`, a trailing slash still gives one last, empty part: for "a/" the second round has
    // start 2, equal to the size, and reports EmptyPart.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty()) return PathPartFault::EmptyPart;
        if (part == ".") return PathPartFault::DotPart;
        if (part == "..") return PathPartFault::DotDotPart;
        start = end + 1;
    }
    return PathPartFault::None;
}

bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::error_code error;
    const auto root = std::filesystem::weakly_canonical(folder, error);
    if (error) return false;
    const auto target = std::filesystem::weakly_canonical(file, error);
    if (error) return false;
    const auto relative = target.lexically_relative(root);
    // The relative path is empty when none can be formed, as between different roots, and "." for
    // the folder itself.
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

}  // namespace engine
