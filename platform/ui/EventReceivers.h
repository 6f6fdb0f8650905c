#pragma once

#include "platform/ui/EventData.h"

namespace engine {

// One interface per UI event. A component implements the ones it wants; the event system sends an
// event to every active and enabled component of the receiving object that implements its
// interface.

class UiEventReceiver {
public:
    virtual ~UiEventReceiver() = default;
};

class HoverEnterReceiver : public virtual UiEventReceiver {
public:
    virtual void OnHoverEnter(PointerEvent& eventData) = 0;
};
class HoverExitReceiver : public virtual UiEventReceiver {
public:
    virtual void OnHoverExit(PointerEvent& eventData) = 0;
};
class PressReceiver : public virtual UiEventReceiver {
public:
    virtual void OnPressDown(PointerEvent& eventData) = 0;
};
class ReleaseReceiver : public virtual UiEventReceiver {
public:
    virtual void OnPressUp(PointerEvent& eventData) = 0;
};
class TapReceiver : public virtual UiEventReceiver {
public:
    virtual void OnTap(PointerEvent& eventData) = 0;
};
// Sent at the press to the object that would take a drag, before any drag has begun.
class DragPrepareReceiver : public virtual UiEventReceiver {
public:
    virtual void OnDragPrepare(PointerEvent& eventData) = 0;
};
class DragStartReceiver : public virtual UiEventReceiver {
public:
    virtual void OnDragStart(PointerEvent& eventData) = 0;
};
class DragMoveReceiver : public virtual UiEventReceiver {
public:
    virtual void OnDragMove(PointerEvent& eventData) = 0;
};
class DragEndReceiver : public virtual UiEventReceiver {
public:
    virtual void OnDragEnd(PointerEvent& eventData) = 0;
};
class DropReceiver : public virtual UiEventReceiver {
public:
    virtual void OnDrop(PointerEvent& eventData) = 0;
};
class ScrollReceiver : public virtual UiEventReceiver {
public:
    virtual void OnScroll(PointerEvent& eventData) = 0;
};
class SelectedTickReceiver : public virtual UiEventReceiver {
public:
    virtual void OnSelectedTick(UiEvent& eventData) = 0;
};
class SelectReceiver : public virtual UiEventReceiver {
public:
    virtual void OnSelect(UiEvent& eventData) = 0;
};
class DeselectReceiver : public virtual UiEventReceiver {
public:
    virtual void OnDeselect(UiEvent& eventData) = 0;
};
class MoveReceiver : public virtual UiEventReceiver {
public:
    virtual void OnMove(MoveEvent& eventData) = 0;
};
class SubmitReceiver : public virtual UiEventReceiver {
public:
    virtual void OnSubmit(UiEvent& eventData) = 0;
};
class CancelReceiver : public virtual UiEventReceiver {
public:
    virtual void OnCancel(UiEvent& eventData) = 0;
};

}  // namespace engine
