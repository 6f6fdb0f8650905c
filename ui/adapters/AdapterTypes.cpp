#include "ui/adapters/AdapterTypes.h"

#include <mutex>

#include "platform/resources/Fields.h"
#include "platform/ui/UiTypes.h"
#include "ui/adapters/BackgroundAdapterInMain.h"
#include "ui/adapters/UiAdaptScreenSafeArea.h"

bool RegisterAdapterTypes() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        // Templates that hold the adapters are made of the engine's UI types too.
        engine::RegisterUiTypes();
        // The safe-area fit keeps nothing worth storing: it is all taken from the screen.
        ok = engine::RegisterComponentType<UiAdaptScreenSafeArea>("UiAdaptScreenSafeArea");
        ok &= engine::RegisterComponentType<BackgroundAdapterInMain>(
            "BackgroundAdapterInMain",
            {engine::Field("IsScale", &BackgroundAdapterInMain::IsScale),
             engine::Field("textureOriginSize", &BackgroundAdapterInMain::textureOriginSize)});
    });
    return ok;
}

namespace {
const bool registeredOnLoad = RegisterAdapterTypes();
}  // namespace
