#pragma once

namespace engine {
class Component;
}

namespace DebugSystem::Interface {

// What the scene page needs of an inspector.
class IDebugComponent {
public:
    virtual ~IDebugComponent() = default;
    // The component to inspect; an inspector of another type refuses it (engine::InvalidCastError).
    virtual void SetTarget(engine::Component* target) = 0;
    // Draws the inspector's rows for the target and writes the edits back.
    virtual void OnDebugScene() = 0;
};

}  // namespace DebugSystem::Interface
