#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace testsupport {

// A package source folder for "Main": a view template, a text asset, a settings asset and a
// scrambled audio bundle, with the given package.json (the default one when empty).
class SourceFolder {
public:
    explicit SourceFolder(const std::string& description = {});
    const std::filesystem::path& Path() const { return folder_.Path(); }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return folder_ / relative;
    }
    void Write(const std::filesystem::path& relative, const std::string& bytes) const;

    static const char* const kDescription;

private:
    TempFolder folder_;
};

}  // namespace testsupport
