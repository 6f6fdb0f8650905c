/*
 * Builds one tinted quad for a sprite or a texture; the two widgets differ in where the quad's uv
 * rectangle comes from, and their setters mark the mesh dirty only on a real change.
 */
#include "platform/ui/Image.h"

#include "platform/ui/LayoutRect.h"

namespace engine {

void Image::SetSprite(Ref<engine::Sprite> sprite) {
    // References that compare equal but differ as booleans still count as a change.
    if (sprite == sprite_ && static_cast<bool>(sprite) == static_cast<bool>(sprite_)) return;
    sprite_ = std::move(sprite);
    MarkMeshDirty();
}

void Image::SetNativeSize() {
    engine::Sprite* s = sprite_.Get();
    if (!s) return;
    LayoutRect& rect = Rect();
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta({s->Rect().width, s->Rect().height});
}

void Image::BuildMesh(MeshBuilder& vh) {
    vh.Clear();
    engine::Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    if (engine::Sprite* s = sprite_.Get()) {
        engine::Texture* t = s->Texture().Get();
        if (t && t->Width() > 0 && t->Height() > 0) {
            const SpriteRect r = s->Rect();
            const float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
            // Turns pixels into fractions of the texture: x 64 and width 32 on a texture 256 wide
            // give 0.25 and 0.125. The size test above prevents division by zero.
            uv = {r.x / w, r.y / h, r.width / w, r.height / h};
        }
    }
    vh.AddQuad(Rect().GetRect(), GetColor(), uv);
}

void RawImage::SetTexture(Ref<engine::Texture> texture) {
    if (texture == texture_ && static_cast<bool>(texture) == static_cast<bool>(texture_)) return;
    texture_ = std::move(texture);
    MarkMeshDirty();
}

void RawImage::SetUvRect(engine::Rect uv) {
    if (uv == uvRect_) return;
    uvRect_ = uv;
    MarkMeshDirty();
}

void RawImage::BuildMesh(MeshBuilder& vh) {
    vh.Clear();
    vh.AddQuad(Rect().GetRect(), GetColor(), uvRect_);
}

}  // namespace engine
