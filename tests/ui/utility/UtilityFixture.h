/*
 * Shared base for the UI helper tests: it makes named scene objects with or without a layout rect,
 * and holds a small texture and a sprite as sample assets.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/resources/Assets.h"
#include "platform/ui/LayoutRect.h"
#include "tests/ui/support/UiPartsFixture.h"

namespace uiparts_test {

class UtilityFixture : public EngineFixture {
protected:
    UtilityFixture() = default;

    // An object with a layout rect, under `parent` (a root for none).
    static engine::LayoutRect& Rect(const std::string& name,
                                    engine::SceneObject* parent = nullptr) {
        return engine::SceneObject::Create(name, parent).ReplaceTransform<engine::LayoutRect>();
    }
    static engine::SceneObject& Plain(const std::string& name, engine::SceneObject* parent) {
        return engine::SceneObject::Create(name, parent);
    }

    std::shared_ptr<engine::Texture> texture = std::make_shared<engine::Texture>("tex", 4, 4);
    // Must stay below texture: members are initialised in declaration order, and the sprite is
    // built with a reference to that texture.
    std::shared_ptr<engine::Sprite> sprite = std::make_shared<engine::Sprite>(
        "icon", engine::Ref<engine::Texture>(texture.get()), engine::SpriteRect{0, 0, 4, 4});
};

}  // namespace uiparts_test
