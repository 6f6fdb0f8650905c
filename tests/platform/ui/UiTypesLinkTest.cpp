// Linked on its own, naming no UI symbol: a program that only loads view templates must still find
// the widget types registered.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/TypeRegistry.h"
#include "platform/resources/FieldRegistry.h"

namespace {

TEST(UiTypesLink, WidgetTypesAreRegisteredWithoutNamingTheUiModule) {
    for (const std::string name : {"LayoutRect", "Canvas", "CanvasSizer", "Camera", "Image",
                                   "Label", "Button", "Slider", "Dropdown", "EventSystem"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(engine::TypeRegistry::Instance().Contains(name));
    }
    EXPECT_TRUE(engine::FieldRegistry::Instance().IsTransformKind("LayoutRect"));
    EXPECT_TRUE(engine::FieldRegistry::Instance().Find("Image", "color").has_value());
}

}  // namespace
