/*
 * Adds the seven TweenMove descriptions to the caller's table, from the full move to single axes
 * and pairs.
 */
#include "tween/MoveTweens.h"
#include "tween/detail/DescriptionKinds.h"

namespace tween::detail {

// The type, its quoted name and the member pointer must agree in each call; a new kind needs its
// own line here.
void AddMoveKinds(Table& table) {
    AddKind<TweenMove>(table, "TweenMove", "m_Transfrom", &TweenMove::m_Transfrom);
    AddKind<TweenMoveX>(table, "TweenMoveX", "m_Transfrom", &TweenMoveX::m_Transfrom);
    AddKind<TweenMoveY>(table, "TweenMoveY", "m_Transfrom", &TweenMoveY::m_Transfrom);
    AddKind<TweenMoveZ>(table, "TweenMoveZ", "m_Transfrom", &TweenMoveZ::m_Transfrom);
    AddKind<TweenMoveXY>(table, "TweenMoveXY", "m_Transfrom", &TweenMoveXY::m_Transfrom);
    AddKind<TweenMoveXZ>(table, "TweenMoveXZ", "m_Transfrom", &TweenMoveXZ::m_Transfrom);
    AddKind<TweenMoveYZ>(table, "TweenMoveYZ", "m_Transfrom", &TweenMoveYZ::m_Transfrom);
}

}  // namespace tween::detail
