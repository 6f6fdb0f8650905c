/*
 * Registers the seven local-move descriptions in the table it is given, one AddKind call for each
 * set of axes.
 */
#include "tween/MoveTweens.h"
#include "tween/detail/DescriptionKinds.h"

namespace tween::detail {

// Each call ties a type to its name as text and to its target field, given both as text and as a
// member pointer. The spelling "m_Transfrom" matches the field itself.
void AddLocalMoveKinds(Table& table) {
    AddKind<TweenLocalMove>(table, "TweenLocalMove", "m_Transfrom", &TweenLocalMove::m_Transfrom);
    AddKind<TweenLocalMoveX>(table, "TweenLocalMoveX", "m_Transfrom",
                             &TweenLocalMoveX::m_Transfrom);
    AddKind<TweenLocalMoveY>(table, "TweenLocalMoveY", "m_Transfrom",
                             &TweenLocalMoveY::m_Transfrom);
    AddKind<TweenLocalMoveZ>(table, "TweenLocalMoveZ", "m_Transfrom",
                             &TweenLocalMoveZ::m_Transfrom);
    AddKind<TweenLocalMoveXY>(table, "TweenLocalMoveXY", "m_Transfrom",
                              &TweenLocalMoveXY::m_Transfrom);
    AddKind<TweenLocalMoveXZ>(table, "TweenLocalMoveXZ", "m_Transfrom",
                              &TweenLocalMoveXZ::m_Transfrom);
    AddKind<TweenLocalMoveYZ>(table, "TweenLocalMoveYZ", "m_Transfrom",
                              &TweenLocalMoveYZ::m_Transfrom);
}

}  // namespace tween::detail
