#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/Notification.h"
#include "platform/ui/Rect.h"

namespace engine {

class Camera;
class Canvas;
class LayoutRect;

struct MeshVertex {
    Vector3 position;
    Color color = Color::White();
    Vector2 uv;
};

// The vertices and triangles a graphic builds when its mesh is populated.
class MeshBuilder {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    std::size_t VertexCount() const { return vertices_.size(); }
    std::size_t IndexCount() const { return indices_.size(); }
    void AddVertex(const MeshVertex& v) { vertices_.push_back(v); }
    // Indices of vertices already added; a triangle naming a missing vertex is dropped.
    void AddTriangle(std::size_t a, std::size_t b, std::size_t c);
    // Four vertices (lower left, upper left, upper right, lower right) and the two triangles.
    void AddQuad(Rect rect, Color color, Rect uv = {0.0f, 0.0f, 1.0f, 1.0f});
    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    const std::vector<std::size_t>& Indices() const { return indices_; }

private:
    std::vector<MeshVertex> vertices_;
    std::vector<std::size_t> indices_;
};

// Base of every drawn UI element: a colour, a rectangle (its object's layout rect, which adding a
// graphic installs) and a mesh built on demand. Changing what the mesh shows marks the vertices
// dirty, which calls the dirty-vertices listeners (widgets that follow a graphic listen there).
// With `receivesPointer` on, an active and enabled graphic catches pointer hits over its rectangle.
class Graphic : public Component {
public:
    ~Graphic() override;

    Color GetColor() const { return color_; }
    // Marks the vertices dirty when the colour changes.
    void SetColor(Color color);
    bool ReceivesPointer() const { return receivesPointer_; }
    void SetReceivesPointer(bool on) { receivesPointer_ = on; }

    // Tints at once; there is no renderer here to fade over `duration`.
    void FadeColorTo(Color target, float duration, bool ignoreTimeScale, bool useAlpha);

    Notification<>& DirtyVerticesCallbacks() { return dirtyVertices_; }
    void MarkMeshDirty();
    bool VerticesDirty() const { return verticesDirty_; }
    // Builds the mesh afresh from BuildMesh and clears the dirty mark.
    const MeshBuilder& Rebuild();
    const MeshBuilder& Mesh() const { return mesh_; }

    LayoutRect& Rect() const;
    // The nearest active canvas on the object or above it; null outside any canvas.
    Canvas* GetCanvas() const;
    // Beyond the rectangle test: a graphic may refuse a hit (e.g. a transparent part). Default:
    // yes.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

protected:
    Graphic();

    void OnCreate() override;
    void Start() override {}
    void OnEnabled() override;
    void OnDisabled() override;
    // Default: one quad over the rectangle in the graphic's colour.
    virtual void BuildMesh(MeshBuilder& vh);

    // Old-style mesh generation; graphics that build their own vertices turn it off.
    bool useLegacyMeshGeneration = true;

private:
    Color color_ = Color::White();
    bool receivesPointer_ = true;
    bool verticesDirty_ = true;
    Notification<> dirtyVertices_;
    MeshBuilder mesh_;
};

// A graphic that masks can clip.
class ClippableGraphic : public Graphic {
public:
    bool maskable = true;

protected:
    ClippableGraphic() = default;
};

}  // namespace engine
