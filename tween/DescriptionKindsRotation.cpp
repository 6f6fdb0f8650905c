/*
 * Adds the seven rotation descriptions to the caller's table: the full rotation, each single axis
 * and each pair of axes.
 */
#include "tween/RotationTweens.h"
#include "tween/detail/DescriptionKinds.h"

namespace tween::detail {

// The text names are plain strings that the compiler does not check against the types, so a
// renamed type or field needs its string looked at too.
void AddRotationKinds(Table& table) {
    AddKind<TweenRotation>(table, "TweenRotation", "m_Transfrom", &TweenRotation::m_Transfrom);
    AddKind<TweenRotationX>(table, "TweenRotationX", "m_Transfrom", &TweenRotationX::m_Transfrom);
    AddKind<TweenRotationY>(table, "TweenRotationY", "m_Transfrom", &TweenRotationY::m_Transfrom);
    AddKind<TweenRotationZ>(table, "TweenRotationZ", "m_Transfrom", &TweenRotationZ::m_Transfrom);
    AddKind<TweenRotationXY>(table, "TweenRotationXY", "m_Transfrom",
                             &TweenRotationXY::m_Transfrom);
    AddKind<TweenRotationXZ>(table, "TweenRotationXZ", "m_Transfrom",
                             &TweenRotationXZ::m_Transfrom);
    AddKind<TweenRotationYZ>(table, "TweenRotationYZ", "m_Transfrom",
                             &TweenRotationYZ::m_Transfrom);
}

}  // namespace tween::detail
