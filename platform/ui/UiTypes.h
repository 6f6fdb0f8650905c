#pragma once

namespace engine {

// Registers every UI component type (layout rect, camera, canvas, scaler, widgets, event system) by
// name with its serialisable fields, so that view templates can create them. Runs by itself when
// the program starts (the gc_ui link options keep this file in every program that links the
// module, whether or not it names a UI symbol) and again, harmlessly, when an event system is
// enabled; calling it again does nothing. True when every type is registered.
bool RegisterUiTypes();

}  // namespace engine
