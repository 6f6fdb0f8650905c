/*
 * Draws the rows that the inspectors are built from. Values go in by copy and the edited value
 * comes back, so a caller must store the result for an edit to take effect. Nothing is kept here
 * between passes.
 */
#include "debug_console/Components/InspectorRows.h"

#include "debug_console/DebugColors.h"
#include "debug_console/DebugData.h"
#include "platform/engine/Component.h"
#include "platform/gui/Gui.h"

namespace DebugSystem::InspectorRows {

using engine::Gui;

namespace {

// Field is deduced from the function passed in, so that function must not be overloaded.
template <class V, class Field>
V EditRow(std::string_view label, V value, Field field) {
    Gui::BeginHorizontal();
    Gui::Label(label, DebugData::Label(), {DebugData::Component()});
    value = field(value);
    Gui::EndHorizontal();
    return value;
}

}  // namespace

// Opens the row that EndToggles closes; the Toggle calls in between sit side by side.
void BeginToggles() {
    Gui::BeginHorizontal();
}

bool Toggle(bool on, std::string_view label) {
    return Gui::Toggle(on, label, DebugData::Button());
}

void EndToggles() {
    Gui::EndHorizontal();
}

int Edit(std::string_view label, int value) {
    return EditRow(label, value, DebugData::IntField);
}

// A double argument would be ambiguous between the int and float overloads.
float Edit(std::string_view label, float value) {
    return EditRow(label, value, DebugData::FloatField);
}

engine::Vector2 Edit(std::string_view label, engine::Vector2 value) {
    return EditRow(label, value, DebugData::Vector2Field);
}

engine::Vector3 Edit(std::string_view label, engine::Vector3 value) {
    return EditRow(label, value, DebugData::Vector3Field);
}

void Text(std::string_view text) {
    Gui::BeginHorizontal();
    Gui::Label(text, DebugData::Label());
    Gui::EndHorizontal();
}

// Sets the colour without restoring it, so it also tints what is drawn next. Inspectors call it
// before their toggles, so a changed toggle shows its tint on the next pass.
void ColliderTint(const engine::Component& collider) {
    Gui::SetContentColor(collider.Enabled() ? DebugColors::White : DebugColors::Grey);
}

}  // namespace DebugSystem::InspectorRows
