#pragma once

// Registers UiAdaptScreenSafeArea and BackgroundAdapterInMain by name with their serialisable
// fields, so that view templates can carry them. Runs by itself when the program starts; calling it
// again does nothing. True when both are registered.
bool RegisterAdapterTypes();
