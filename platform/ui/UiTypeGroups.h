#pragma once

// The UI component types register in groups, each in a file of its own: the table is long and each
// entry instantiates the field templates, so one file for all of it was the slowest of the build to
// compile. RegisterUiTypes calls the groups in this order; each returns true when all its types
// registered.
namespace engine::detail {

bool RegisterUiLayoutTypes();   // layout rect, camera, canvas, canvas sizer
bool RegisterUiGraphicTypes();  // images and labels
bool RegisterUiControlTypes();  // the interactive widgets

}  // namespace engine::detail
