/*
 * Looks up named objects inside a view and acts on them: binds gesture, button and trigger
 * callbacks, writes widget values, copies and places views, and turns pointer positions into
 * points on a rect. The gesture binders that take a name and FoundView share one path: Control
 * searches the subtree, CheckComponent warns about a miss, and the found rect's owner goes on to
 * the next step. Nothing is remembered here between calls; callbacks are handed to the widget or
 * listener they are bound on. A missing target ends a call early with null or no effect, in some
 * cases after a console line.
 */
#include "ui/utility/UIUtility.h"

#include <optional>
#include <string>

#include "platform/engine/Console.h"
#include "platform/resources/Instantiate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/InteractiveWidget.h"
#include "platform/ui/RectUtility.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/gesture/EventTriggerListener.h"

namespace {

// "name (Type)", as the widget shows in messages.
std::string TextFormOf(const engine::Component& ui) {
    return ui.Name() + " (" + ui.TypeName() + ")";
}

// Needs a live widget, since it reads the name and type; callers test Alive first. A widget named
// "Hp" with type name "Slider" gives "设定Hp (Slider)数据为空！".
void WriteEmptyValueError(const engine::Component& ui) {
    engine::Console::Error("设定" + TextFormOf(ui) + "数据为空！");
}

// For the coordinate methods, where the missing argument may be the very object whose name would
// be printed.
void WriteEmptyDataError() {
    engine::Console::Error("设定数据为空！");
}

// A destroyed object can still be reached through a non-null pointer, so both tests are needed,
// null first. Only the free functions of this file use this one: inside UIUtility's methods the
// class's own private Alive hides it.
bool Alive(const engine::Object* object) {
    return object != nullptr && object->IsAlive();
}

using PointerHandleMember = EventTriggerListener::PointerHandle EventTriggerListener::*;

// The member pointer picks which handle of the listener receives the call, so one body serves the
// eight gestures. Returning the object lets a caller tell a completed binding from null.
engine::SceneObject* BindOn(engine::SceneObject* obj, PointerHandleMember handle,
                            UIUtility::PointerHandle call) {
    // A destroyed object is passed on as null, so the listener lookup is never handed a dead one.
    EventTriggerListener* listener = EventTriggerListener::Get(Alive(obj) ? obj : nullptr);
    if (listener == nullptr) return nullptr;
    (listener->*handle).AddListener(std::move(call));
    return obj;
}

// A missing `trans` gives null silently, while a missing descendant is warned with the name of
// `trans`; that is why `trans` is tested before its name is read.
engine::SceneObject* BindUnder(engine::LayoutRect* trans, std::string_view name,
                               PointerHandleMember handle, UIUtility::PointerHandle call) {
    if (!Alive(trans)) return nullptr;
    engine::LayoutRect* found = UIUtility::Control(name, trans);
    if (!UIUtility::CheckComponent(found, trans->Name(), name)) return nullptr;
    return BindOn(&found->Owner(), handle, std::move(call));
}

}  // namespace

// ---- lookup ----

engine::LayoutRect* UIUtility::Control(std::string_view name, engine::LayoutRect* root) {
    if (!Alive(root)) return nullptr;
    return ui_utility::detail::FindDescendant<engine::LayoutRect, true>(*root, name);
}

engine::Transform* UIUtility::Control(std::string_view name, engine::Transform* root) {
    if (!Alive(root)) return nullptr;
    return ui_utility::detail::FindDescendant<engine::Transform, false>(*root, name);
}

// Searches through the transform form, so children without a layout rect are descended into as
// well. A missing root also ends in the error line: looking for "Icon" without one prints
// "查找不到游戏物体，下的Icon".
engine::SceneObject* UIUtility::Control(std::string_view name, engine::SceneObject* root) {
    engine::Transform* found = Alive(root) ? Control(name, &root->GetTransform()) : nullptr;
    if (found != nullptr) return &found->Owner();
    // Without a root there is no name to report; the line still says what was looked for.
    const std::string rootName = Alive(root) ? root->Name() : std::string();
    engine::Console::Error("查找不到游戏物体，" + rootName + "下的" + std::string(name));
    return nullptr;
}

// The layout-rect and transform lookups miss silently, so callers pass their result through here
// to get the warning and leave on false.
bool UIUtility::CheckComponent(const engine::Object* found, std::string_view parent,
                               std::string_view name) {
    if (Alive(found)) return true;
    engine::Console::Warning("!!预件" + std::string(parent) + "下未找到" + std::string(name));
    return false;
}

bool UIUtility::IsExist(const engine::Object* comp) {
    if (Alive(comp)) return true;
    engine::Console::Warning("!!预件不存在!!!");
    return false;
}

// ---- widget values ----

void UIUtility::Safe_Widget(engine::Component* ui, const WidgetValue& text, bool reset) {
    if (!Alive(ui)) return;
    const bool none = text.IsNull();
    // Past this point a none value means `reset` was given, so the branches below may treat none
    // as a request to clear.
    if (none && !reset) {
        WriteEmptyValueError(*ui);
        return;
    }
    // The first matching kind wins and the rest are skipped; a widget of another kind is left
    // unchanged without a message.
    if (auto* image = dynamic_cast<engine::Image*>(ui)) {
        image->SetSprite(engine::Ref<engine::Sprite>(text.AsSprite()));
    } else if (auto* label = dynamic_cast<engine::Label*>(ui)) {
        label->SetText(text.ToString());
    } else if (auto* rich = dynamic_cast<engine::RichLabel*>(ui)) {
        rich->SetText(text.ToString());
    } else if (auto* input = dynamic_cast<engine::RichInputField*>(ui)) {
        // None is written as an explicit empty text here, whereas the two label branches pass on
        // whatever ToString gives for it.
        input->SetText(none ? std::string() : text.ToString());
    } else if (auto* raw = dynamic_cast<engine::RawImage*>(ui)) {
        // Without a texture in the value the current one stays, so `reset` does not clear a raw
        // image.
        if (engine::Texture* texture = text.AsTexture()) raw->SetTexture(texture);
    }
}

void UIUtility::Safe_Float(engine::Component* ui, float value) {
    if (!Alive(ui)) return;
    if (auto* slider = dynamic_cast<engine::Slider*>(ui)) {
        slider->SetValue(value);
    } else if (auto* bar = dynamic_cast<engine::ScrollBar*>(ui)) {
        bar->SetValue(value);
    }
}

void UIUtility::BindValueChanged(engine::Component* ui, ValueChangedCallback callback) {
    if (!Alive(ui)) return;
    // Caught at binding time because the lambdas below wrap the callback: the wrapper itself is
    // never empty, and calling an empty std::function inside it would throw at the first value
    // change.
    if (!callback) {
        WriteEmptyValueError(*ui);
        return;
    }
    if (auto* slider = dynamic_cast<engine::Slider*>(ui)) {
        // Each lambda holds its own copy of the callback and turns the widget's native argument
        // into a WidgetValue, so one callback type fits float, int and text notifications.
        slider->onValueChanged.Add([callback](float v) { callback(WidgetValue(v)); });
    } else if (auto* bar = dynamic_cast<engine::ScrollBar*>(ui)) {
        bar->onValueChanged.Add([callback](float v) { callback(WidgetValue(v)); });
    } else if (auto* dropdown = dynamic_cast<engine::Dropdown*>(ui)) {
        dropdown->onValueChanged.Add([callback](int index) { callback(WidgetValue(index)); });
    } else if (auto* input = dynamic_cast<engine::RichInputField*>(ui)) {
        input->onValueChanged.Add(
            [callback](const std::string& text) { callback(WidgetValue(text)); });
    }
}

// ---- gesture, button and trigger binding ----

#define GC_UI_BINDER(NAME, HANDLE)                                                         \
    engine::SceneObject* UIUtility::NAME(engine::SceneObject* obj, PointerHandle call) {   \
        return BindOn(obj, &EventTriggerListener::HANDLE, std::move(call));                \
    }                                                                                      \
    engine::SceneObject* UIUtility::NAME(engine::LayoutRect* trans, std::string_view name, \
                                         PointerHandle call) {                             \
        return BindUnder(trans, name, &EventTriggerListener::HANDLE, std::move(call));     \
    }
// Each line defines two overloads, one for the object itself and one for a named descendant. The
// handle must be a PointerHandle member of EventTriggerListener, or the line does not compile.
// Note the pairing of press down with onPress and press up with onUp.
GC_UI_BINDER(BindClickEvent, onClick)
GC_UI_BINDER(BindDoubleClickEvent, onDoubleClick)
GC_UI_BINDER(BindPressDownEvent, onPress)
GC_UI_BINDER(BindPressUpEvent, onUp)
GC_UI_BINDER(BindDragBeginEvent, onBeginDrag)
GC_UI_BINDER(BindDragEvent, onDrag)
GC_UI_BINDER(BindDragEndEvent, onEndDrag)
GC_UI_BINDER(BindScrollEvent, onScroll)
#undef GC_UI_BINDER

engine::Button* UIUtility::BindButtonClick(engine::SceneObject* obj, std::function<void()> call) {
    if (!Alive(obj)) return nullptr;
    auto* button = obj->GetComponent<engine::Button>();
    // Unlike the listener and the event relay, a button is not added when the object lacks one.
    if (button == nullptr) return nullptr;
    button->onClick.Add(std::move(call));
    return button;
}

engine::Button* UIUtility::BindButtonClick(engine::LayoutRect* trans, std::string_view name,
                                           std::function<void()> call) {
    // An empty name binds the button on `trans` itself, because GetComponentIn handles that case
    // before searching. The gesture binders have no such shortcut and search for a descendant with
    // that name.
    auto* button = GetComponent<engine::Button>(trans, name);
    if (button == nullptr) return nullptr;
    button->onClick.Add(std::move(call));
    return button;
}

engine::SceneObject* UIUtility::BindUIEvent(engine::SceneObject* obj, engine::UiEventKind type,
                                            std::function<void(engine::UiEvent&)> call) {
    if (!Alive(obj)) return nullptr;
    auto* trigger = obj->GetComponent<engine::EventRelay>();
    if (trigger == nullptr) trigger = &obj->AddComponent<engine::EventRelay>();
    // A trigger only hears pointer events on something that takes them; a bare selectable does,
    // without changing how the object looks.
    if (obj->GetComponent<engine::InteractiveWidget>() == nullptr) {
        obj->AddComponent<engine::InteractiveWidget>().transition = engine::StateTransition::None;
    }
    engine::EventRelay::Entry entry;
    entry.eventID = type;
    entry.callback.Add(std::move(call));
    // Entries are appended without looking for one of the same kind, so binding a kind twice
    // leaves two entries and keeps the earlier callback.
    trigger->triggers.push_back(std::move(entry));
    return obj;
}

// ---- placement and creation ----

void UIUtility::Attach(engine::Transform* trans, engine::SceneObject* child, bool isIncludeScale) {
    if (!Alive(child)) return;
    // Re-parenting comes first because keeping the world placement recalculates the local values;
    // zeroing them earlier would be undone. A missing `trans` passes a null parent instead of
    // stopping, and the resets below still run.
    child->SetParent(Alive(trans) ? &trans->Owner() : nullptr, true);
    engine::Transform& t = child->GetTransform();
    t.SetLocalPosition(engine::Vector3{});
    t.SetLocalRotation(engine::Quaternion{});
    if (isIncludeScale) t.SetLocalScale(engine::Vector3::One());
}

engine::SceneObject* UIUtility::AddChild(engine::SceneObject* tmpl, engine::Transform* parent) {
    // The second test is skipped when the first fails, so at most one warning is written even if
    // both are missing.
    if (!IsExist(tmpl) || !IsExist(parent)) return nullptr;
    engine::SceneObject* copy = engine::Instantiate(*tmpl, &parent->Owner(), true);
    if (copy == nullptr) return nullptr;
    // A layout rect is this engine's kind of transform: it replaces the plain one when missing.
    auto& rect = copy->ReplaceTransform<engine::LayoutRect>();
    // Position and scale from the copying step are overridden here; rotation is not touched.
    rect.SetAnchoredPosition(engine::Vector2{0.0f, 0.0f});
    rect.SetLocalScale(engine::Vector3::One());
    return copy;
}

engine::SceneObject* UIUtility::CreateChild(engine::SceneObject* tmpl, engine::Transform* parent,
                                            engine::Vector3 position, bool worldPositionStays) {
    if (!IsExist(tmpl) || !IsExist(parent)) return nullptr;
    engine::SceneObject* copy = engine::Instantiate(*tmpl, nullptr, false);
    if (copy == nullptr) return nullptr;
    // Set while the copy has no parent, so the scale of one is not relative to `parent`. With
    // `worldPositionStays`, a copy put at (100, 0, 0) is still at that world point after moving
    // under a parent at (10, 0, 0).
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetLocalScale(engine::Vector3::One());
    copy->SetParent(&parent->Owner(), worldPositionStays);
    return copy;
}

engine::SceneObject* UIUtility::FoundView(engine::LayoutRect* trans, std::string_view name) {
    if (!Alive(trans)) return nullptr;
    engine::LayoutRect* found = Control(name, trans);
    if (!CheckComponent(found, trans->Name(), name)) return nullptr;
    return &found->Owner();
}

engine::SceneObject* UIUtility::FoundView(engine::Transform* trans, std::string_view name) {
    if (!Alive(trans)) return nullptr;
    engine::Transform* found = Control(name, trans);
    if (!CheckComponent(found, trans->Name(), name)) return nullptr;
    return &found->Owner();
}

// Null passes straight through, so CreatePage can nest FoundView inside this call and test once.
// The active flag is left to the factories, which switch the copy on before attaching it.
engine::SceneObject* UIUtility::CopyOf(engine::SceneObject* original) {
    if (!Alive(original)) return nullptr;
    return engine::Instantiate(*original, nullptr, false);
}

// ---- coordinates ----

namespace {

// The optional keeps "does not project" apart from a real point at the origin: GetScreenToWorld
// folds both into zero, DragFollow needs the difference. Callers must have checked both arguments.
std::optional<engine::Vector3> ScreenPointOnPlaneOf(const engine::LayoutRect& ract,
                                                    const engine::PointerEvent& eventData) {
    return engine::RectUtility::ScreenPointToWorldPointInRectangle(ract, eventData.position,
                                                                   eventData.PressEventCamera());
}

}  // namespace

engine::Vector3 UIUtility::GetScreenToWorld(engine::LayoutRect* ract,
                                            const engine::PointerEvent* eventData) {
    if (!Alive(ract) || eventData == nullptr) {
        WriteEmptyDataError();
        return {};
    }
    return ScreenPointOnPlaneOf(*ract, *eventData).value_or(engine::Vector3{});
}

engine::Vector2 UIUtility::GetWordToCanvasPos(engine::Canvas* canvas, engine::Vector3 worldPos,
                                              engine::Camera* cam) {
    if (!Alive(canvas)) {
        WriteEmptyDataError();
        return {};
    }
    // A worldPos of (300, 200, 50) is used as the screen point (300, 200).
    const engine::Vector2 screenPoint{worldPos.x, worldPos.y};
    return engine::RectUtility::ScreenPointToLocalPointInRectangle(canvas->Rect(), screenPoint,
                                                                   Alive(cam) ? cam : nullptr)
        .value_or(engine::Vector2{});
}

// No grab offset is kept: a rect pressed 20 units away from its position moves by those 20 units
// on the first call, then stays on the pointer.
void UIUtility::DragFollow(engine::LayoutRect* trans, const engine::PointerEvent* eventData) {
    if (!Alive(trans) || eventData == nullptr) {
        WriteEmptyDataError();
        return;
    }
    // A pointer whose line of sight misses the rect's plane has no place on it: the rect stays
    // where it is rather than jumping to the world origin.
    if (const auto point = ScreenPointOnPlaneOf(*trans, *eventData)) trans->SetPosition(*point);
}
