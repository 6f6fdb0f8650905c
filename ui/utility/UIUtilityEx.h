#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

// Active-state helpers that touch an object only when its state would change, so that no disable
// or enable callbacks run for a write of the state it already has.
class UIUtilityEx {
public:
    UIUtilityEx() = delete;

    // A missing object writes "游戏物体不存在！！！".
    static void SetActiveEX(engine::SceneObject* obj, bool active);
    // Nothing for a missing argument; otherwise the object form on its object.
    static void SetActiveEX(engine::Transform* trans, bool active);
    static void SetActiveEX(engine::Component* comp, bool active);
};
