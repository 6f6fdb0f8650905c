#pragma once

// Registers the widgets of this folder for view templates (once; true when every registration
// took). Runs by itself when the module is linked; calling it again does nothing.
bool RegisterWidgetTypes();
