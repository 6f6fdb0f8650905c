#pragma once

namespace engine {

// Registers every UI component type (layout rect, camera, canvas, scaler, widgets, event system) by
// name with its serialisable fields, so that view templates can create them. Runs by itself when
// the library loads; calling it again does nothing. True when every type is registered.
bool RegisterUiTypes();

}  // namespace engine
