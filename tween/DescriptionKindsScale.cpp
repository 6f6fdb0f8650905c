/*
 * Fills the description table with the seven local scale kinds and then the three shakes, tying
 * each C++ class to the text name it is looked up by. BuildRegistry calls AddScaleKinds after the
 * other Add functions and indexes the table only once it has returned.
 */
#include "tween/ScaleTweens.h"
#include "tween/ShakeTweens.h"
#include "tween/detail/DescriptionKinds.h"

namespace tween::detail {

void AddScaleKinds(Table& table) {
    AddKind<TweenLocalScale>(table, "TweenLocalScale", "m_Transfrom",
                             &TweenLocalScale::m_Transfrom);
    AddKind<TweenLocalScaleX>(table, "TweenLocalScaleX", "m_Transfrom",
                              &TweenLocalScaleX::m_Transfrom);
    AddKind<TweenLocalScaleY>(table, "TweenLocalScaleY", "m_Transfrom",
                              &TweenLocalScaleY::m_Transfrom);
    AddKind<TweenLocalScaleZ>(table, "TweenLocalScaleZ", "m_Transfrom",
                              &TweenLocalScaleZ::m_Transfrom);
    AddKind<TweenLocalScaleXY>(table, "TweenLocalScaleXY", "m_Transfrom",
                               &TweenLocalScaleXY::m_Transfrom);
    AddKind<TweenLocalScaleXZ>(table, "TweenLocalScaleXZ", "m_Transfrom",
                               &TweenLocalScaleXZ::m_Transfrom);
    AddKind<TweenLocalScaleYZ>(table, "TweenLocalScaleYZ", "m_Transfrom",
                               &TweenLocalScaleYZ::m_Transfrom);
    // The shakes pass no member name or pointer; their reference is spelled m_Transform, not
    // m_Transfrom as in the scale kinds above.
    AddShake<TweenShakePosition>(table, "TweenShakePosition");
    AddShake<TweenShakeRotation>(table, "TweenShakeRotation");
    AddShake<TweenShakeScale>(table, "TweenShakeScale");
}

}  // namespace tween::detail
