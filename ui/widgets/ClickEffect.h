#pragma once

#include "foundation/fx/FxState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"
#include "platform/tweening/Sequence.h"

// Shows a short effect wherever the player taps or clicks. The effect is the descendant named
// "P_R418_UI_dianji_Once_001", kept hidden between taps and shown for exactly the length its
// FxState reports; an effect of half a second or less (or an endless one) is never shown. Without
// the effect child the component does nothing. Its object lives across scene loads.
class ClickEffect : public engine::Component {
public:
    static constexpr const char* kEffectChildName = "P_R418_UI_dianji_Once_001";

    // The tap effect made last, or null.
    static ClickEffect* Instance() { return instance_.Get(); }

    // Shows the effect at `position` (x and y in screen pixels), cutting short a show under way.
    void ShowClick(engine::Vector3 position);

    static void InitRoot() {}

protected:
    void OnCreate() override;
    void Update() override;

private:
    void OnStop();
    void Clear();
    bool Inert() const { return !click || !clickTrans; }

    static inline engine::Ref<ClickEffect> instance_;

    engine::Ref<engine::SceneObject> click;
    engine::Ref<engine::Transform> clickTrans;
    tweening::Sequence _tween;  // empty when no show is running
    engine::Ref<FxState> state;
};
