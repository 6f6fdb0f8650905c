/*
 * Supplies the lookups, the naming rule and the file-name builders that the other manifest code
 * relies on. The builders join their parts without checking them, so names should have passed
 * NameProblem first; ParseVersionText makes that check itself before handing a version back.
 * SignatureFileName builds on ManifestFileName, which keeps the two names in step.
 */
#include "platform/packages/format/Manifest.h"

#include <algorithm>

#include "platform/packages/format/PathRules.h"

namespace packages {

// The pointer leads into the bundles vector, so it dies when the vector grows or the manifest is
// moved from or destroyed. With duplicate names the first entry wins.
const BundleEntry* Manifest::FindBundle(std::string_view name) const {
    const auto it = std::find_if(bundles.begin(), bundles.end(),
                                 [&](const BundleEntry& b) { return b.name == name; });
    return it == bundles.end() ? nullptr : &*it;
}

const AssetEntry* Manifest::FindAsset(std::string_view location) const {
    const auto it = std::find_if(assets.begin(), assets.end(),
                                 [&](const AssetEntry& a) { return a.location == location; });
    return it == assets.end() ? nullptr : &*it;
}

std::string NameProblem(std::string_view text) {
    if (text.empty()) return "is empty";
    if (text.size() > 128) return "is longer than 128 bytes";
    if (text == "." || text == "..") return "is '" + std::string(text) + "'";
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        // A character outside ASCII is reported by its first byte alone, since the loop goes byte
        // by byte.
        if (!ok)
            return "holds " + Quoted(std::string_view(&c, 1)) +
                   " (only letters, digits, '.', '_' and '-' may be used)";
    }
    return {};
}

std::string VersionFileName(std::string_view package) {
    return std::string(package) + ".version";
}

std::string ManifestFileName(std::string_view package, std::string_view version) {
    return std::string(package) + "_" + std::string(version) + ".manifest";
}

std::string SignatureFileName(std::string_view package, std::string_view version) {
    return ManifestFileName(package, version) + ".sig";
}

std::string BundleFileName(std::string_view bundleName, std::string_view sha256Hex) {
    return std::string(bundleName) + "_" + std::string(sha256Hex) + ".bundle";
}

std::string ParseVersionText(std::string_view text, std::string_view source) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // Only the ends were trimmed: "1.2\n" yields "1.2", while "1 .2" fails on the inner space and
    // a file of nothing but white space fails as empty.
    if (const std::string problem = NameProblem(text); !problem.empty())
        throw PackageFormatError(std::string(source) + ": the version text " +
                                 Quoted(text.substr(0, 160)) + " " + problem);
    return std::string(text);
}

}  // namespace packages
