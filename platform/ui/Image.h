#pragma once

#include "platform/engine/Ref.h"
#include "platform/resources/Assets.h"
#include "platform/ui/Graphic.h"

namespace engine {

// Shows a sprite (or a plain coloured rectangle without one).
class Image : public ClippableGraphic {
public:
    Image() = default;

    Ref<engine::Sprite> GetSprite() const { return sprite_; }
    // Marks the vertices dirty when the sprite changes.
    void SetSprite(Ref<engine::Sprite> sprite);
    bool preserveAspect = false;

    // Sizes the rect to the sprite's pixels (at 100 pixels per unit of the canvas's reference).
    void SetNativeSize();

protected:
    void BuildMesh(MeshBuilder& vh) override;

private:
    Ref<engine::Sprite> sprite_;
};

// Shows a texture, or the part of it that `uvRect` names.
class RawImage : public ClippableGraphic {
public:
    RawImage() = default;

    Ref<engine::Texture> GetTexture() const { return texture_; }
    void SetTexture(Ref<engine::Texture> texture);
    engine::Rect UvRect() const { return uvRect_; }
    void SetUvRect(engine::Rect uv);

protected:
    void BuildMesh(MeshBuilder& vh) override;

private:
    Ref<engine::Texture> texture_;
    engine::Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
