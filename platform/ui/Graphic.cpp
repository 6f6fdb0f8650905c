/*
 * Keeps an element's colour and mesh in step: a change marks the vertices dirty and tells the
 * listeners, while the mesh itself waits until Rebuild is called. Rebuild empties the builder,
 * lets the virtual BuildMesh fill it and then drops the dirty mark.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRect.h"

namespace engine {

void MeshBuilder::AddTriangle(std::size_t a, std::size_t b, std::size_t c) {
    const std::size_t n = vertices_.size();
    if (a >= n || b >= n || c >= n) return;
    indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::AddQuad(engine::Rect rect, Color color, engine::Rect uv) {
    const std::size_t first = vertices_.size();
    AddVertex({{rect.XMin(), rect.YMin(), 0.0f}, color, {uv.XMin(), uv.YMin()}});
    AddVertex({{rect.XMin(), rect.YMax(), 0.0f}, color, {uv.XMin(), uv.YMax()}});
    AddVertex({{rect.XMax(), rect.YMax(), 0.0f}, color, {uv.XMax(), uv.YMax()}});
    AddVertex({{rect.XMax(), rect.YMin(), 0.0f}, color, {uv.XMax(), uv.YMin()}});
    // With four vertices already present, first is 4 and the triangles are 4, 5, 6 and 6, 7, 4,
    // sharing the lower left to upper right diagonal.
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

void Graphic::OnCreate() {
    Owner().ReplaceTransform<LayoutRect>();
}

void Graphic::OnEnabled() {
    MarkMeshDirty();
}

void Graphic::OnDisabled() {}

void Graphic::SetColor(Color color) {
    if (color == color_) return;
    color_ = color;
    MarkMeshDirty();
}

void Graphic::FadeColorTo(Color target, float, bool, bool useAlpha) {
    // Without useAlpha the current alpha is kept and only the other channels change.
    if (!useAlpha) target.a = color_.a;
    SetColor(target);
}

void Graphic::MarkMeshDirty() {
    verticesDirty_ = true;
    // Runs on every call, even when the mesh is already dirty.
    dirtyVertices_.Invoke();
}

const MeshBuilder& Graphic::Rebuild() {
    mesh_.Clear();
    BuildMesh(mesh_);
    verticesDirty_ = false;
    return mesh_;
}

void Graphic::BuildMesh(MeshBuilder& vh) {
    vh.Clear();
    vh.AddQuad(Rect().GetRect(), color_);
}

LayoutRect& Graphic::Rect() const {
    return Owner().ReplaceTransform<LayoutRect>();
}

Canvas* Graphic::GetCanvas() const {
    return Canvas::Of(Owner());
}

bool Graphic::Raycast(Vector2, const Camera*) const {
    return true;
}

}  // namespace engine
