#pragma once

#include <string>

namespace assets {

// Whether a package file ships with the application, so the package manager can read it from the
// packaged files instead of downloading it. `fileCRC` is the file's CRC-32 as the manifest writes
// it.
class BuiltinFileQueryService {
public:
    virtual ~BuiltinFileQueryService() = default;
    virtual bool Query(const std::string& packageName, const std::string& fileName,
                       const std::string& fileCRC) = 0;
};

// The same question, asked by the package manager when it runs inside a web mini-game host, whose
// file cache answers for files the host already holds.
class MiniGameFileQueryService {
public:
    virtual ~MiniGameFileQueryService() = default;
    virtual bool Query(const std::string& packageName, const std::string& fileName,
                       const std::string& fileCRC) = 0;
};

}  // namespace assets
