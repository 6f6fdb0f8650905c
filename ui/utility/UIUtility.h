#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventRelay.h"
#include "platform/ui/LayoutRect.h"
#include "ui/gesture/UIEventHandle.h"
#include "ui/items/AItemBase.h"
#include "ui/utility/WidgetValue.h"
#include "ui/utility/detail/DescendantSearch.h"

namespace engine {
class Button;
class Camera;
class Canvas;
}  // namespace engine

// The toolbox panels, items and the hot-update code wire views with: named descendants and their
// components, widget values, gesture, button and value-change binding, placement and copies of
// views, item and page factories, pointer coordinates.
//
// Missing inputs ("none or destroyed") never fail: lookups give null, binders bind nothing and give
// null, writers do nothing; only the cases documented below write a console line. Pointers returned
// are valid for the current call; keep a Ref beyond it. Main thread only.
class UIUtility {
public:
    using PointerHandle = UIEventHandle<engine::PointerEvent>;
    // Value-change callbacks get the new value: a float from sliders and scroll bars, an int (the
    // selected index) from dropdowns, a text (std::string) from rich input fields.
    using ValueChangedCallback = std::function<void(const WidgetValue&)>;

    UIUtility() = default;

    // ---- lookup ----

    // The descendant of `root` named `name` (exact, case-sensitive): direct children first, then
    // each child's subtree in child order. The layout-rect forms only descend through children
    // that have a layout rect. Null when absent; only the scene-object form writes the miss
    // ("查找不到游戏物体，<root>下的<name>").
    static engine::LayoutRect* Control(std::string_view name, engine::LayoutRect* root);
    static engine::Transform* Control(std::string_view name, engine::Transform* root);
    static engine::SceneObject* Control(std::string_view name, engine::SceneObject* root);
    // The T of the first descendant named `name` that has one.
    template <class T>
    static T* Control(std::string_view name, engine::LayoutRect* root) {
        if (!Alive(root)) return nullptr;
        return ui_utility::detail::FindDescendant<T, true>(*root, name);
    }
    template <class T>
    static T* Control(std::string_view name, engine::Transform* root) {
        if (!Alive(root)) return nullptr;
        return ui_utility::detail::FindDescendant<T, false>(*root, name);
    }

    // `trans`'s own T for an empty name; otherwise the T of the descendant `name` (a missing
    // descendant is warned through CheckComponent, one without a T gives null silently).
    template <class T>
    static T* GetComponent(engine::LayoutRect* trans, std::string_view name) {
        return GetComponentIn<T>(trans, name);
    }
    template <class T>
    static T* GetComponent(engine::Transform* trans, std::string_view name) {
        return GetComponentIn<T>(trans, name);
    }

    // True when `found` exists; otherwise the warning "!!预件<parent>下未找到<name>" and false.
    static bool CheckComponent(const engine::Object* found, std::string_view parent,
                               std::string_view name);
    // True when the object exists; otherwise the warning "!!预件不存在!!!" and false.
    static bool IsExist(const engine::Object* comp);

    // ---- widget values ----

    // Writes `text` into the widget by its kind: an image takes a sprite (anything else clears
    // it), a label or rich label the text form, a rich input field the text form ("" for none), a
    // raw image only an existing texture. A none value without `reset` writes
    // "设定<name (Type)>数据为空！" and changes nothing.
    static void Safe_Widget(engine::Component* ui, const WidgetValue& text, bool reset = false);
    template <class T>
    static void Safe_Widget(const engine::Ref<T>& ui, const WidgetValue& text, bool reset = false) {
        Safe_Widget(static_cast<engine::Component*>(ui.Get()), text, reset);
    }
    // Sets a slider's or a scroll bar's value; other kinds and none are left alone.
    static void Safe_Float(engine::Component* ui, float value);
    template <class T>
    static void Safe_Float(const engine::Ref<T>& ui, float value) {
        Safe_Float(static_cast<engine::Component*>(ui.Get()), value);
    }
    // Adds `callback` to the widget's value-change notification (see ValueChangedCallback). An
    // empty callback writes "设定<name (Type)>数据为空！".
    static void BindValueChanged(engine::Component* ui, ValueChangedCallback callback);
    template <class T>
    static void BindValueChanged(const engine::Ref<T>& ui, ValueChangedCallback callback) {
        BindValueChanged(static_cast<engine::Component*>(ui.Get()), std::move(callback));
    }

    // ---- gesture, button and trigger binding ----
    // Each binder adds `call` to one handle of the object's EventTriggerListener (added when
    // missing) and returns the object; null, binding nothing, for a missing object. The
    // layout-rect forms bind on the descendant `name` (a missing one is warned).

    static engine::SceneObject* BindClickEvent(engine::SceneObject* obj, PointerHandle call);
    static engine::SceneObject* BindClickEvent(engine::LayoutRect* trans, std::string_view name,
                                               PointerHandle call);
    // Double clicks stay off until the listener's IsEnableDoubleClick is set.
    static engine::SceneObject* BindDoubleClickEvent(engine::SceneObject* obj, PointerHandle call);
    static engine::SceneObject* BindDoubleClickEvent(engine::LayoutRect* trans,
                                                     std::string_view name, PointerHandle call);
    // The long press.
    static engine::SceneObject* BindPressDownEvent(engine::SceneObject* obj, PointerHandle call);
    static engine::SceneObject* BindPressDownEvent(engine::LayoutRect* trans, std::string_view name,
                                                   PointerHandle call);
    // The release after a long press.
    static engine::SceneObject* BindPressUpEvent(engine::SceneObject* obj, PointerHandle call);
    static engine::SceneObject* BindPressUpEvent(engine::LayoutRect* trans, std::string_view name,
                                                 PointerHandle call);
    static engine::SceneObject* BindDragBeginEvent(engine::SceneObject* obj, PointerHandle call);
    static engine::SceneObject* BindDragBeginEvent(engine::LayoutRect* trans, std::string_view name,
                                                   PointerHandle call);
    static engine::SceneObject* BindDragEvent(engine::SceneObject* obj, PointerHandle call);
    static engine::SceneObject* BindDragEvent(engine::LayoutRect* trans, std::string_view name,
                                              PointerHandle call);
    static engine::SceneObject* BindDragEndEvent(engine::SceneObject* obj, PointerHandle call);
    static engine::SceneObject* BindDragEndEvent(engine::LayoutRect* trans, std::string_view name,
                                                 PointerHandle call);
    static engine::SceneObject* BindScrollEvent(engine::SceneObject* obj, PointerHandle call);
    static engine::SceneObject* BindScrollEvent(engine::LayoutRect* trans, std::string_view name,
                                                PointerHandle call);

    // Adds `call` to the click notification of the button on `obj` (or on the descendant `name`)
    // and returns the button; null, binding nothing, when there is none.
    static engine::Button* BindButtonClick(engine::SceneObject* obj, std::function<void()> call);
    static engine::Button* BindButtonClick(engine::LayoutRect* trans, std::string_view name,
                                           std::function<void()> call);
    // The same, calling `call` with `param` as captured now.
    template <class T>
    static engine::Button* BindButtonClick(engine::SceneObject* obj,
                                           std::type_identity_t<std::function<void(T)>> call,
                                           T param) {
        if (!call) return BindButtonClick(obj, std::function<void()>());
        return BindButtonClick(
            obj, std::function<void()>(
                     [call = std::move(call), param = std::move(param)] { call(param); }));
    }
    template <class T>
    static engine::Button* BindButtonClick(engine::LayoutRect* trans, std::string_view name,
                                           std::type_identity_t<std::function<void(T)>> call,
                                           T param) {
        if (!call) return BindButtonClick(trans, name, std::function<void()>());
        return BindButtonClick(
            trans, name, std::function<void()>([call = std::move(call), param = std::move(param)] {
                call(param);
            }));
    }

    // Binds `call` to one kind of the object's event-trigger events: takes (or adds) the object's
    // event trigger, adds a selectable without transition when the object has none, and appends an
    // entry of kind `type` with `call` as its only listener. Returns `obj`; null for a missing one.
    static engine::SceneObject* BindUIEvent(engine::SceneObject* obj, engine::UiEventKind type,
                                            std::function<void(engine::UiEvent&)> call);

    // ---- placement and creation ----

    // Re-parents `child` under `trans` keeping its world placement, then zeroes its local position
    // and rotation, and with `isIncludeScale` makes its local scale one. A missing child: nothing.
    static void Attach(engine::Transform* trans, engine::SceneObject* child,
                       bool isIncludeScale = true);
    // A copy of `template` under `parent` (world placement kept), at anchored position (0, 0) with
    // local scale one. Null when `template` or then `parent` is missing (the first is warned).
    static engine::SceneObject* AddChild(engine::SceneObject* tmpl, engine::Transform* parent);
    // A copy of `template` made at the scene root, put at world `position` with local scale one,
    // then re-parented under `parent` (keeping its world placement when `worldPositionStays`).
    static engine::SceneObject* CreateChild(engine::SceneObject* tmpl, engine::Transform* parent,
                                            engine::Vector3 position, bool worldPositionStays);

    // ---- item and page factories ----
    // T is made with its default constructor and bound with setObj after its view is set active.
    // The caller owns the item; the view belongs to the scene.

    // On a copy of `obj` attached under `parent`.
    template <class T>
    static std::unique_ptr<T> CreateItem(engine::SceneObject* obj, engine::Transform* parent,
                                         bool isIncludeScale = true) {
        static_assert(std::is_base_of_v<AItemBase, T>, "items derive from AItemBase");
        engine::SceneObject* copy = CopyOf(obj);
        if (copy == nullptr) return nullptr;
        copy->SetActive(true);
        Attach(parent, copy, isIncludeScale);
        return Bound<T>(copy);
    }
    // On `obj` itself.
    template <class T>
    static std::unique_ptr<T> CreateItemNoClone(engine::SceneObject* obj) {
        static_assert(std::is_base_of_v<AItemBase, T>, "items derive from AItemBase");
        if (!Alive(obj)) return nullptr;
        obj->SetActive(true);
        return Bound<T>(obj);
    }
    // On the descendant `name` of `trans`.
    template <class T>
    static std::unique_ptr<T> CreateItemNoClone(engine::LayoutRect* trans, std::string_view name) {
        static_assert(std::is_base_of_v<AItemBase, T>, "items derive from AItemBase");
        engine::SceneObject* view = FoundView(trans, name);
        if (view == nullptr) return nullptr;
        view->SetActive(true);
        return Bound<T>(view);
    }
    template <class T>
    static std::unique_ptr<T> CreateItemNoClone(engine::Transform* trans, std::string_view name) {
        static_assert(std::is_base_of_v<AItemBase, T>, "items derive from AItemBase");
        engine::SceneObject* view = FoundView(trans, name);
        if (view == nullptr) return nullptr;
        view->SetActive(true);
        return Bound<T>(view);
    }
    // Rebinds `item` to the descendant `name`: an existing item is cleared (its Clear) and bound
    // again, an empty one receives a new item. Nothing when the descendant is missing.
    template <class T>
    static void CreateItemNoClone(std::unique_ptr<T>& item, engine::LayoutRect* trans,
                                  std::string_view name) {
        Rebind(item, FoundView(trans, name));
    }
    template <class T>
    static void CreateItemNoClone(std::unique_ptr<T>& item, engine::Transform* trans,
                                  std::string_view name) {
        Rebind(item, FoundView(trans, name));
    }
    // On a copy of the descendant `name`, attached under `trans` itself.
    template <class T>
    static std::unique_ptr<T> CreatePage(engine::LayoutRect* trans, std::string_view name) {
        static_assert(std::is_base_of_v<AItemPageBase, T>, "pages derive from AItemPageBase");
        engine::SceneObject* copy = CopyOf(FoundView(trans, name));
        if (copy == nullptr) return nullptr;
        copy->SetActive(true);
        Attach(trans, copy, true);
        return Bound<T>(copy);
    }
    // On the descendant `name` itself.
    template <class T>
    static std::unique_ptr<T> CreatePageNoClone(engine::LayoutRect* trans, std::string_view name) {
        static_assert(std::is_base_of_v<AItemPageBase, T>, "pages derive from AItemPageBase");
        engine::SceneObject* view = FoundView(trans, name);
        if (view == nullptr) return nullptr;
        view->SetActive(true);
        return Bound<T>(view);
    }

    // ---- coordinates ----

    // The world point in the plane of `ract` under the event's screen position, seen from the
    // event's press camera; zero when it does not project. Missing arguments: "设定数据为空！".
    static engine::Vector3 GetScreenToWorld(engine::LayoutRect* ract,
                                            const engine::PointerEvent* eventData);
    // The local point in the canvas's rect under the screen point (worldPos.x, worldPos.y) seen
    // from `cam` (none: an overlay). z is ignored: the position is taken as a screen point as it
    // stands, not projected first. Zero when it does not project; a missing canvas:
    // "设定数据为空！".
    static engine::Vector2 GetWordToCanvasPos(engine::Canvas* canvas, engine::Vector3 worldPos,
                                              engine::Camera* cam = nullptr);
    // Moves `trans` to GetScreenToWorld(trans, eventData); where that point does not project,
    // `trans` stays where it is.
    static void DragFollow(engine::LayoutRect* trans, const engine::PointerEvent* eventData);

private:
    static bool Alive(const engine::Object* object) {
        return object != nullptr && object->IsAlive();
    }

    template <class T, class Root>
    static T* GetComponentIn(Root* trans, std::string_view name) {
        if (!Alive(trans)) return nullptr;
        if (name.empty()) return trans->Owner().template GetComponent<T>();
        Root* found = Control(name, trans);
        if (!CheckComponent(found, trans->Name(), name)) return nullptr;
        return found->Owner().template GetComponent<T>();
    }

    // The object of the descendant `name`, warned when missing; null for a missing `trans`.
    static engine::SceneObject* FoundView(engine::LayoutRect* trans, std::string_view name);
    static engine::SceneObject* FoundView(engine::Transform* trans, std::string_view name);
    // A copy at the scene root; null for a missing original.
    static engine::SceneObject* CopyOf(engine::SceneObject* original);

    template <class T>
    static std::unique_ptr<T> Bound(engine::SceneObject* view) {
        auto item = std::make_unique<T>();
        item->setObj(view);
        return item;
    }

    template <class T>
    static void Rebind(std::unique_ptr<T>& item, engine::SceneObject* view) {
        static_assert(std::is_base_of_v<AItemBase, T>, "items derive from AItemBase");
        if (view == nullptr) return;
        view->SetActive(true);
        if (item) {
            item->Clear();
        } else {
            item = std::make_unique<T>();
        }
        item->setObj(view);
    }
};
