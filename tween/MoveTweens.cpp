/*
 * Builds the tweens and resets for the position kinds. Each CreateTween hands
 * tween::detail::Create the target reference and a lambda that makes the tween from the transform
 * it is given; each ResetTween hands tween::detail::Reset a lambda that writes the start value.
 * The creation lambdas read only m_To and m_Duration and the reset lambdas only m_From, so the two
 * halves meet in the transform itself. The first seven kinds work on the world position, the last
 * seven repeat them on the local one.
 */
#include "tween/MoveTweens.h"

#include "platform/tweening/TransformTweens.h"
#include "tween/detail/DescriptionSteps.h"

void TweenMove::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::Move(t, m_To, m_Duration, false);
    });
}

void TweenMove::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) { t.SetPosition(m_From); });
}

// MoveX takes the single axis itself, so unlike the two-axis kinds nothing has to be sampled from
// the transform here.
void TweenMoveX::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::MoveX(t, m_To, m_Duration, false);
    });
}

void TweenMoveX::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        // Position is set as a whole, so the current y and z are read and written back unchanged.
        // At (1, 2, 3) with m_From 5 the result is (5, 2, 3), and an earlier reset of a Y or Z
        // kind on the same transform is left standing.
        const engine::Vector3 c = t.Position();
        t.SetPosition({m_From, c.y, c.z});
    });
}

void TweenMoveY::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::MoveY(t, m_To, m_Duration, false);
    });
}

void TweenMoveY::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.Position();
        t.SetPosition({c.x, m_From, c.z});
    });
}

void TweenMoveZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::MoveZ(t, m_To, m_Duration, false);
    });
}

void TweenMoveZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.Position();
        t.SetPosition({c.x, c.y, m_From});
    });
}

void TweenMoveXY::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        // The target z is the one read at this moment. From (1, 2, 3) with m_To (10, 20) the end
        // is (10, 20, 3); if z changes later, the end value still holds 3.
        const engine::Vector3 c = t.Position();
        return tweening::Move(t, {m_To.x, m_To.y, c.z}, m_Duration, false);
    });
}

void TweenMoveXY::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.Position();
        t.SetPosition({m_From.x, m_From.y, c.z});
    });
}

void TweenMoveXZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.Position();
        // The second component of m_To is the z target: from (1, 2, 3) with m_To (10, 20) the end
        // is (10, 2, 20).
        return tweening::Move(t, {m_To.x, c.y, m_To.y}, m_Duration, false);
    });
}

void TweenMoveXZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.Position();
        t.SetPosition({m_From.x, c.y, m_From.y});
    });
}

void TweenMoveYZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.Position();
        // Both components shift by one axis: m_To.x is the y target and m_To.y the z target, so
        // (10, 20) from (1, 2, 3) ends at (1, 10, 20).
        return tweening::Move(t, {c.x, m_To.x, m_To.y}, m_Duration, false);
    });
}

void TweenMoveYZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.Position();
        t.SetPosition({c.x, m_From.x, m_From.y});
    });
}

void TweenLocalMove::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::LocalMove(t, m_To, m_Duration, false);
    });
}

void TweenLocalMove::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom,
                         [&](engine::Transform& t) { t.SetLocalPosition(m_From); });
}

void TweenLocalMoveX::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::LocalMoveX(t, m_To, m_Duration, false);
    });
}

void TweenLocalMoveX::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        // Read and write must both use the local position; mixing in Position() would move the
        // untouched axes of a transform whose parent is offset.
        const engine::Vector3 c = t.LocalPosition();
        t.SetLocalPosition({m_From, c.y, c.z});
    });
}

void TweenLocalMoveY::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::LocalMoveY(t, m_To, m_Duration, false);
    });
}

void TweenLocalMoveY::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalPosition();
        t.SetLocalPosition({c.x, m_From, c.z});
    });
}

void TweenLocalMoveZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        return tweening::LocalMoveZ(t, m_To, m_Duration, false);
    });
}

void TweenLocalMoveZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalPosition();
        t.SetLocalPosition({c.x, c.y, m_From});
    });
}

void TweenLocalMoveXY::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        // The kept axis is sampled in local space to match LocalMove; a world z here would be
        // taken as a local one.
        const engine::Vector3 c = t.LocalPosition();
        return tweening::LocalMove(t, {m_To.x, m_To.y, c.z}, m_Duration, false);
    });
}

void TweenLocalMoveXY::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalPosition();
        t.SetLocalPosition({m_From.x, m_From.y, c.z});
    });
}

void TweenLocalMoveXZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalPosition();
        return tweening::LocalMove(t, {m_To.x, c.y, m_To.y}, m_Duration, false);
    });
}

void TweenLocalMoveXZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalPosition();
        t.SetLocalPosition({m_From.x, c.y, m_From.y});
    });
}

void TweenLocalMoveYZ::CreateTween() {
    tween::detail::Create(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalPosition();
        return tweening::LocalMove(t, {c.x, m_To.x, m_To.y}, m_Duration, false);
    });
}

void TweenLocalMoveYZ::ResetTween() {
    tween::detail::Reset(*this, m_Transfrom, [&](engine::Transform& t) {
        const engine::Vector3 c = t.LocalPosition();
        t.SetLocalPosition({c.x, m_From.x, m_From.y});
    });
}
