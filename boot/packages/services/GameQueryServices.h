#pragma once

#include <string>

#include "platform/assets/FileQueryService.h"

// Answers the package manager from the table of files shipped in the packaged files.
class GameQueryServices : public assets::BuiltinFileQueryService {
public:
    // When set, a shipped file counts only if its listed CRC text equals the one asked about.
    // Nothing in the launcher sets it; the hot-update code may.
    static inline bool CompareFileCRC = false;

    bool Query(const std::string& packageName, const std::string& fileName,
               const std::string& fileCRC) override;
};
