#pragma once

#include "platform/ui/Graphic.h"

namespace engine {

// A graphic that draws nothing but, with its raycast target on (the default), still catches
// pointer hits over its rectangle: an invisible touch area.
class EmptyRaycastInMain : public ClippableGraphic {
public:
    EmptyRaycastInMain() { useLegacyMeshGeneration = false; }

protected:
    void BuildMesh(MeshBuilder& vh) override { vh.Clear(); }
};

}  // namespace engine
