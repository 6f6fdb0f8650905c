#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventReceivers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace engine::uitest {

// An engine on the manual clock, the default screen, a fresh input driver and a captured console.
class UiTest : public ::testing::Test {
protected:
    ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    std::vector<std::string> log;  // before the engine: handlers still log while it tears down
    Engine engine{testsupport::EngineOptionsIn(folder)};
    InputDriver input;

    void Frame(double dt = 1.0 / 60) { engine.Tick(dt); }

    // A root overlay canvas covering the screen.
    Canvas& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        SceneObject& o = SceneObject::Create(name);
        Canvas& c = o.AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        c.Refresh();
        return c;
    }

    // A point-anchored rect of `size` centred `at` the parent's centre offset.
    static LayoutRect& MakeRect(const std::string& name, SceneObject& parent, Vector2 at,
                                Vector2 size) {
        SceneObject& o = SceneObject::Create(name, &parent);
        LayoutRect& r = o.ReplaceTransform<LayoutRect>();
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(at);
        return r;
    }

    // A rect with an image (a raycast target) on it.
    static Image& MakeImage(const std::string& name, SceneObject& parent, Vector2 at,
                            Vector2 size) {
        LayoutRect& r = MakeRect(name, parent, at, size);
        return r.Owner().AddComponent<Image>();
    }

    std::vector<std::string> Exceptions() const {
        return capture.Sink().Messages(LogKind::Exception);
    }
};

// Writes "<name>:<Event>" for every UI event it receives into a shared log.
class EventRecorder : public Component,
                      public HoverEnterReceiver,
                      public HoverExitReceiver,
                      public PressReceiver,
                      public ReleaseReceiver,
                      public TapReceiver,
                      public DragStartReceiver,
                      public DragMoveReceiver,
                      public DragEndReceiver,
                      public DropReceiver,
                      public ScrollReceiver,
                      public SelectReceiver,
                      public DeselectReceiver,
                      public SelectedTickReceiver,
                      public MoveReceiver {
public:
    explicit EventRecorder(std::vector<std::string>* log) : log_(log) {}

    std::vector<PointerEvent> pointerData;  // copies, kept past the frame
    std::vector<MoveEvent> moves;

    void OnHoverEnter(PointerEvent& d) override { Pointer("Enter", d); }
    void OnHoverExit(PointerEvent& d) override { Pointer("Exit", d); }
    void OnPressDown(PointerEvent& d) override { Pointer("Down", d); }
    void OnPressUp(PointerEvent& d) override { Pointer("Up", d); }
    void OnTap(PointerEvent& d) override { Pointer("Click", d); }
    void OnDragStart(PointerEvent& d) override { Pointer("BeginDrag", d); }
    void OnDragMove(PointerEvent& d) override { Pointer("Drag", d); }
    void OnDragEnd(PointerEvent& d) override { Pointer("EndDrag", d); }
    void OnDrop(PointerEvent& d) override { Pointer("Drop", d); }
    void OnScroll(PointerEvent& d) override { Pointer("Scroll", d); }
    void OnSelect(UiEvent&) override { Write("Select"); }
    void OnDeselect(UiEvent&) override { Write("Deselect"); }
    void OnSelectedTick(UiEvent&) override { Write("UpdateSelected"); }
    void OnMove(MoveEvent& d) override {
        moves.push_back(d);
        Write("Move");
    }

private:
    void Pointer(const char* what, PointerEvent& d) {
        pointerData.push_back(d);
        Write(what);
    }
    void Write(const char* what) { log_->push_back(Name() + ":" + what); }
    std::vector<std::string>* log_;
};

// Only takes presses, and fails doing it.
class ThrowingDownHandler : public Component, public PressReceiver {
public:
    void OnPressDown(PointerEvent&) override { throw std::runtime_error("press handler broke"); }
};

}  // namespace engine::uitest
