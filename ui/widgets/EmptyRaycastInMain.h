#pragma once

#include "platform/ui/Graphic.h"

namespace engine {

// A graphic that draws nothing but, with its raycast target on (the default), still catches
// pointer hits over its rectangle: an invisible touch area.
class EmptyRaycastInMain : public MaskableGraphic {
public:
    EmptyRaycastInMain() { useLegacyMeshGeneration = false; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace engine
