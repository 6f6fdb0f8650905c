#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Screen.h"

// Makes its layout rect cover exactly the screen's safe area (under a parent that covers the
// screen), fitted on the first frame and again whenever the orientation changes. A change of the
// safe area alone (a system bar appearing, say) is not followed. Without a layout rect of its own
// it changes nothing; while the screen reports no size it keeps its anchors and fits once it has
// one.
class UiAdaptScreenSafeArea : public engine::Component {
public:
    UiAdaptScreenSafeArea() = default;

protected:
    void Start() override;
    void Update() override;

private:
    // Stretches the rect over its parent, offsets zero.
    void Init();
    // Anchors to the safe area's fractions of the screen; false when there was nothing to fit.
    bool AdaptAnchorsValue();

    engine::Ref<engine::LayoutRect> _rectTrans;
    engine::ScreenOrientation curOrientation = engine::ScreenOrientation::Unknown;
};
