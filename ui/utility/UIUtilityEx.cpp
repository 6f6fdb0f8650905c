/*
 * Funnels three kinds of handle into one guarded switch: the transform and component forms return
 * quietly when missing, otherwise pass their owning object to the object form, which compares and
 * writes.
 */
#include "ui/utility/UIUtilityEx.h"

#include "platform/engine/Console.h"

void UIUtilityEx::SetActiveEX(engine::SceneObject* obj, bool active) {
    if (obj == nullptr || !obj->IsAlive()) {
        engine::Console::Error("游戏物体不存在！！！");
        return;
    }
    if (obj->IsSelfActive() != active) obj->SetActive(active);
}

void UIUtilityEx::SetActiveEX(engine::Transform* trans, bool active) {
    if (trans == nullptr || !trans->IsAlive()) return;
    SetActiveEX(&trans->Owner(), active);
}

void UIUtilityEx::SetActiveEX(engine::Component* comp, bool active) {
    if (comp == nullptr || !comp->IsAlive()) return;
    SetActiveEX(&comp->Owner(), active);
}
