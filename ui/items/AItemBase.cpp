/*
 * Binds an item to a scene view through checked handles, which later calls test before touching
 * the view. Pages add a refresh and listeners when shown.
 */
#include "ui/items/AItemBase.h"

#include "platform/engine/Console.h"
#include "platform/engine/Object.h"

void AItemBase::setObj(engine::SceneObject* obj) {
    if (obj == nullptr || !obj->IsAlive()) {
        engine::Console::Log("------------AItemBase中OBJ不同----------");
        m_viewObj.Reset();
        return;
    }
    m_viewObj = obj;
    Trans = &obj->GetTransform();
    // A view with a plain transform fails the cast, which leaves RectTrans empty.
    RectTrans = dynamic_cast<engine::LayoutRect*>(&obj->GetTransform());
}

void AItemBase::IsActive(bool active) {
    if (engine::SceneObject* view = m_viewObj.Get()) view->SetActive(active);
}

bool AItemBase::IsActive() const {
    engine::SceneObject* view = m_viewObj.Get();
    return view != nullptr && view->IsActiveInTree();
}

void AItemBase::Destory() {
    if (engine::SceneObject* view = m_viewObj.Get()) engine::Object::Destroy(view);
    m_viewObj.Reset();
}

void AItemPageBase::IsActive(bool active) {
    if (IsActive() == active) return;
    AItemBase::IsActive(active);
    if (active) {
        // The view is already active here, and its data is refreshed before any listener can
        // react.
        Refresh();
        AddEventListener();
    } else {
        Close();
    }
}

bool AItemPageBase::IsActive() const {
    return AItemBase::IsActive();
}
