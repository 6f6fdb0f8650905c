#pragma once

#include <map>
#include <typeindex>

#include "platform/resources/Resources.h"

namespace engine {

// The loaders of the asset types this folder defines: TextAsset (.txt, .bytes), SettingsAsset
// (.json), ViewTemplate (.json), Texture (.png, .json), Sprite (.json, .png) and Font (.json, .ttf,
// .otf).
std::map<std::type_index, AssetLoader> BuiltInAssetLoaders();

}  // namespace engine
