/*
 * Registers six widget component types by name, some with their editable fields or a parent type.
 * A constant initialised at load triggers the work, and later calls only return the stored result.
 */
#include "ui/widgets/WidgetTypes.h"

#include <mutex>

#include "platform/resources/Fields.h"
#include "platform/ui/UiTypes.h"
#include "ui/widgets/ButtonAnimationInMain.h"
#include "ui/widgets/ClickEffect.h"
#include "ui/widgets/ColorGroupInMain.h"
#include "ui/widgets/EmptyRaycastInMain.h"
#include "ui/widgets/FontAssignCtrl.h"
#include "ui/widgets/LoadingScroll.h"

bool RegisterWidgetTypes() {
    static std::once_flag once;
    static bool ok = false;
    // Concurrent callers wait here until the first has finished, so `ok` is read only once it is
    // final.
    std::call_once(once, [] {
        engine::RegisterUiTypes();
        ok = engine::RegisterComponentType<ClickEffect>("ClickEffect");
        // `&=` does not short-circuit: a failed registration leaves `ok` false, but the ones after
        // it still run.
        ok &= engine::RegisterComponentType<LoadingScroll>("LoadingScroll");
        ok &= engine::RegisterComponentType<ButtonAnimationInMain>(
            "ButtonAnimationInMain",
            {engine::Field("_rawScale", &ButtonAnimationInMain::_rawScale),
             engine::Field("_pressScale", &ButtonAnimationInMain::_pressScale)});
        // Both are graphics: a template sets their colour and raycast target like any other.
        ok &= engine::RegisterComponentType<ColorGroupInMain>("ColorGroupInMain", {}, "Graphic");
        ok &= engine::RegisterComponentType<engine::EmptyRaycastInMain>("EmptyRaycastInMain", {},
                                                                        "Graphic");
        ok &= engine::RegisterComponentType<FontAssignCtrl>("FontAssignCtrl");
    });
    return ok;
}

namespace {
// Exists for its initialiser, which does the registering during static initialisation.
const bool registeredOnLoad = RegisterWidgetTypes();
}  // namespace
