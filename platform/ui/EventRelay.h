/*
 * Bridges the UI event interfaces to a list of callbacks that can be filled at run time. Each
 * override forwards its event with a matching kind to Send, which invokes the entries registered
 * for that kind. Event data travel by reference, so a callback that calls Use marks the very event
 * the sender holds.
 */
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/EventReceivers.h"
#include "platform/ui/Notification.h"

namespace engine {

// Send compares kinds only for equality, so their order carries no meaning there. A new kind needs
// an override that forwards it, or its entries stay silent.
enum class UiEventKind {
    HoverEnter,
    HoverExit,
    PressDown,
    PressUp,
    Tap,
    DragMove,
    Drop,
    Scroll,
    SelectedTick,
    Select,
    Deselect,
    Move,
    DragPrepare,
    DragStart,
    DragEnd,
    Submit,
    Cancel,
};

// Takes every kind of UI event and passes each to the callbacks of the entries of that kind, in
// entry order. Entries may be added while an event is being passed on; they hear from the next one.
class EventRelay : public Component,
                   public HoverEnterReceiver,
                   public HoverExitReceiver,
                   public PressReceiver,
                   public ReleaseReceiver,
                   public TapReceiver,
                   public DragPrepareReceiver,
                   public DragStartReceiver,
                   public DragMoveReceiver,
                   public DragEndReceiver,
                   public DropReceiver,
                   public ScrollReceiver,
                   public SelectedTickReceiver,
                   public SelectReceiver,
                   public DeselectReceiver,
                   public MoveReceiver,
                   public SubmitReceiver,
                   public CancelReceiver {
public:
    struct Entry {
        UiEventKind eventID = UiEventKind::Tap;
        Notification<UiEvent&> callback;
    };

    EventRelay() = default;

    std::vector<Entry> triggers;

    // The relay implements these interfaces whether or not it has entries for them.
    // EventDispatch::FindReceiver therefore stops at its object while it is enabled, and an event
    // sent upward does not reach handlers on ancestors.
    void OnHoverEnter(PointerEvent& d) override { Send(UiEventKind::HoverEnter, d); }
    void OnHoverExit(PointerEvent& d) override { Send(UiEventKind::HoverExit, d); }
    void OnPressDown(PointerEvent& d) override { Send(UiEventKind::PressDown, d); }
    void OnPressUp(PointerEvent& d) override { Send(UiEventKind::PressUp, d); }
    void OnTap(PointerEvent& d) override { Send(UiEventKind::Tap, d); }
    void OnDragPrepare(PointerEvent& d) override { Send(UiEventKind::DragPrepare, d); }
    void OnDragStart(PointerEvent& d) override { Send(UiEventKind::DragStart, d); }
    void OnDragMove(PointerEvent& d) override { Send(UiEventKind::DragMove, d); }
    void OnDragEnd(PointerEvent& d) override { Send(UiEventKind::DragEnd, d); }
    void OnDrop(PointerEvent& d) override { Send(UiEventKind::Drop, d); }
    void OnScroll(PointerEvent& d) override { Send(UiEventKind::Scroll, d); }
    void OnSelectedTick(UiEvent& d) override { Send(UiEventKind::SelectedTick, d); }
    void OnSelect(UiEvent& d) override { Send(UiEventKind::Select, d); }
    void OnDeselect(UiEvent& d) override { Send(UiEventKind::Deselect, d); }
    // The callback gets a UiEvent reference to a MoveEvent; the direction is reachable only by
    // casting back to that type.
    void OnMove(MoveEvent& d) override { Send(UiEventKind::Move, d); }
    void OnSubmit(UiEvent& d) override { Send(UiEventKind::Submit, d); }
    void OnCancel(UiEvent& d) override { Send(UiEventKind::Cancel, d); }

private:
    void Send(UiEventKind type, UiEvent& data);
};

}  // namespace engine
