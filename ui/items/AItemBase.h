#pragma once

#include <any>

#include "platform/engine/LifetimeToken.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventData.h"
#include "platform/ui/LayoutRect.h"
#include "ui/items/IItemBase.h"

// Base of items bound to an existing view: a copy made from a row template, or a child already in
// a panel's view. The item is a plain object its owner keeps; the view belongs to the scene, so the
// item holds checked handles that read as empty once the view is destroyed. Main thread only.
class AItemBase : public IItemBase {
public:
    using IItemBase::Refresh;

    int index = 0;  // the item's place in its list, for derived items; unused here
    engine::Ref<engine::SceneObject> m_viewObj;
    engine::Ref<engine::Transform> Trans;
    engine::Ref<engine::LayoutRect> RectTrans;  // empty for a view without a layout rect

    // Binds the view. None writes a console line and leaves the item without a view (the two
    // transforms keep what they had).
    void setObj(engine::SceneObject* obj) override;
    // The view's own active flag; nothing without a view.
    virtual void IsActive(bool active);
    // Whether the view is active in the hierarchy; false without a view.
    virtual bool IsActive() const;
    // Empty: unlike a panel, an item does not reset its UI on refresh.
    void Refresh() override {}
    void Refresh(const std::any&) override {}
    virtual void Update() {}
    // The handler items bind to their buttons.
    void OnClick(engine::SceneObject*, engine::PointerEvent*) override {}
    // Called by the factory that rebinds an existing item to another view.
    virtual void Clear() {}
    // Destroys the view (at the end of the frame) and forgets it; the transforms keep what they
    // had.
    void Destory() override;
    virtual void ResetUI() {}

    // Expires when the item is destroyed: a handler bound to one of its methods (OnClick on its
    // buttons) is passed over once its owner has dropped it, even while the view lives on.
    std::weak_ptr<const void> Lifetime() const { return lifetime_.Get(); }

protected:
    AItemBase() = default;

private:
    engine::LifetimeToken lifetime_;
};

// An item shown and hidden as a sub-page: becoming visible refreshes it and adds its event
// listeners, becoming hidden closes it (which removes them).
class AItemPageBase : public AItemBase {
public:
    AItemPageBase() = default;

    // Acts only when the value differs from the hierarchy state (not the view's own flag): under an
    // inactive parent every write of true sets the flag and refreshes again, and a write of false
    // does nothing.
    void IsActive(bool active) override;
    bool IsActive() const override;

    virtual void AddEventListener() {}
    virtual void RemoveEventListener() {}
    virtual void Close() { RemoveEventListener(); }
};
