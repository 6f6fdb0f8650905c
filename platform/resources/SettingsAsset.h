#pragma once

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/Object.h"

namespace engine {

// A JSON document of settings ("BootConfig", "Configuration", "LanguageConfig", ...). Its owners
// read it into their own types with nlohmann's from_json: `asset->Data().get<BootConfig>()`.
class SettingsAsset : public Object {
public:
    SettingsAsset(std::string name, nlohmann::json data)
        : Object(std::move(name)), data_(std::move(data)) {}
    const nlohmann::json& Data() const { return data_; }

private:
    nlohmann::json data_;
};

}  // namespace engine
