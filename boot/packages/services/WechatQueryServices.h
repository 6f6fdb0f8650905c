#pragma once

#include <string>

#include "platform/assets/FileQueryService.h"

// The web mini-game host's file query: the same answers as GameQueryServices.
class WechatQueryServices : public assets::MiniGameFileQueryService {
public:
    bool Query(const std::string& packageName, const std::string& fileName,
               const std::string& fileCRC) override;
};
