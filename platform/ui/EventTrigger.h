/*
 * Stands in for a whole set of event handlers, so reactions can be kept as data in `triggers`
 * instead of being written as a class. The handler overrides pair the incoming event data with its
 * kind and pass both to the private Send, which invokes the entries whose kind is equal. Pointer
 * and axis events reach the callbacks as plain BaseEventData references, so one callback type
 * serves them all.
 */
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Notification.h"

namespace engine {

// The values count up from 0 in this order (PointerClick is 4, Cancel is 16), so inserting one in
// the middle renumbers those after it.
enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Scroll,
    UpdateSelected,
    Select,
    Deselect,
    Move,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
    Submit,
    Cancel,
};

// Takes every kind of UI event and passes each to the callbacks of the entries of that kind, in
// entry order. Entries may be added while an event is being passed on; they hear from the next one.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        // Receives the base type, so a callback that needs pointer or axis details must cast down
        // to the type its kind is sent with.
        Notification<BaseEventData&> callback;
    };

    EventTrigger() = default;

    // Several entries may share a kind, and each is invoked. Send loops over a copy, so an entry
    // that a callback removes still hears the event in progress.
    std::vector<Entry> triggers;

    // The component handles this kind even with no entry for it, so an event sent to the nearest
    // handler stops here instead of reaching an ancestor.
    void OnPointerEnter(PointerEventData& d) override { Send(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Send(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Send(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Send(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Send(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override {
        Send(EventTriggerType::InitializePotentialDrag, d);
    }
    void OnBeginDrag(PointerEventData& d) override { Send(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Send(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Send(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Send(EventTriggerType::Drop, d); }
    void OnScroll(PointerEventData& d) override { Send(EventTriggerType::Scroll, d); }
    void OnUpdateSelected(BaseEventData& d) override { Send(EventTriggerType::UpdateSelected, d); }
    void OnSelect(BaseEventData& d) override { Send(EventTriggerType::Select, d); }
    void OnDeselect(BaseEventData& d) override { Send(EventTriggerType::Deselect, d); }
    void OnMove(AxisEventData& d) override { Send(EventTriggerType::Move, d); }
    void OnSubmit(BaseEventData& d) override { Send(EventTriggerType::Submit, d); }
    void OnCancel(BaseEventData& d) override { Send(EventTriggerType::Cancel, d); }

private:
    void Send(EventTriggerType type, BaseEventData& data);
};

}  // namespace engine
