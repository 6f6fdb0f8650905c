#pragma once

#include "platform/engine/Ref.h"
#include "platform/tweening/Tween.h"
#include "tween/BaseTween.h"

// The two steps every kind of description shares, around what differs: the tween it makes and the
// value it writes back.
namespace tween::detail {

// Kills the current tween, then keeps the one `make` builds for a live target. A missing target
// (none, or destroyed) leaves the description without a tween.
template <class T, class Make>
void Create(BaseTween& description, const engine::Ref<T>& target, Make&& make) {
    description.Kill();
    T* live = target.Get();
    if (!live) return;
    tweening::Tween tween = make(*live);
    // Without a running engine the library makes nothing; the description then holds none.
    if (tween.IsAlive()) description.m_Tweener = tween;
}

// Kills the current tween, then writes the start value into a live target.
template <class T, class Write>
void Reset(BaseTween& description, const engine::Ref<T>& target, Write&& write) {
    description.Kill();
    if (T* live = target.Get()) write(*live);
}

}  // namespace tween::detail
