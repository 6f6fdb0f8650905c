#pragma once

#include <string_view>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Component;
}

// The two kinds of inspector row: toggles side by side, and a labelled field editor.
namespace DebugSystem::InspectorRows {

void BeginToggles();
bool Toggle(bool on, std::string_view label);
void EndToggles();

int Edit(std::string_view label, int value);
float Edit(std::string_view label, float value);
engine::Vector2 Edit(std::string_view label, engine::Vector2 value);
engine::Vector3 Edit(std::string_view label, engine::Vector3 value);

// A read-only row.
void Text(std::string_view text);

// The tint of a collider's rows: white while it is enabled, grey while it is not.
void ColliderTint(const engine::Component& collider);

}  // namespace DebugSystem::InspectorRows
