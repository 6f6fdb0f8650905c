#pragma once

#include <any>
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/LifetimeToken.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/math/Vector3.h"
#include "platform/tasks/Task.h"
#include "platform/ui/EventData.h"
#include "platform/ui/LayoutRect.h"
#include "ui/panel/PanelCallbackList.h"

// Base of every panel: one plain object per panel name, driven by the panel registry (UIMgr). Its
// view is instantiated from "MainPackageRes/Prefabs/<registered name>" on the first show, placed
// under the UI root's Medium layer and reused until Destroy. Main thread only.
//
// A panel that dies while its view is still loading is safe: the load's completion and the show's
// continuation see the panel has gone and touch nothing.
class APanelBase {
public:
    using PanelCallback = PanelCallbackList::Callback;

    // Where a pause-hidden view is parked (anchored position).
    static const engine::Vector3 HidePos;
    // Where view templates are looked up: this prefix followed by the registered name.
    static constexpr std::string_view ViewTemplateFolder = "MainPackageRes/Prefabs/";

    virtual ~APanelBase();
    APanelBase(const APanelBase&) = delete;
    APanelBase& operator=(const APanelBase&) = delete;

    // Never closed or pause-hidden by the registry when another panel shows; its own show closes
    // nothing.
    bool isFilm = false;
    // True while pause-hidden.
    bool m_IsKeepOpen = false;
    // Survives every close-all of the registry.
    bool m_IsAlwaysOpen = false;
    // The registered name: names the view template and the view object.
    std::string m_strPanelViewName;
    // The view; empty until bound and after Destroy (or once the object has been destroyed).
    engine::Ref<engine::SceneObject> m_viewObj;
    // The view's layout rect.
    engine::Ref<engine::LayoutRect> Trans;
    PanelCallbackList OnCloseEvent;
    PanelCallbackList OnOpenEvent;
    // The anchored position saved by the last StartPauseHide (z always 0).
    engine::Vector3 _srcLocalPos{};

    // The name given to the last ShowUI.
    const std::string& Name() const { return name_; }

    virtual bool IsRelateBattleUIEffect() { return true; }
    // Called once by the registry when the panel is registered.
    virtual void Refer() {}
    // Called once per bound view, after it is placed and before it is deactivated: look up widgets.
    virtual void Init() {}
    virtual void CloseUI();
    virtual void StartPauseHide();
    // `close` is not read; every close passes true.
    virtual void EndPauseHide(bool close = false);
    // Runs at every show.
    virtual void Refresh() { ResetUI(); }
    // The refresh with one datum of any type. The base ignores the datum. Panels override this
    // virtual and read the datum with std::any_cast; callers use the typed form below, which
    // wraps its argument. A panel that overrides either Refresh adds `using APanelBase::Refresh;`
    // so that the other forms stay visible through its own type.
    virtual void Refresh(const std::any& data);
    template <class T>
    requires(!std::same_as<std::remove_cvref_t<T>, std::any>) void Refresh(T data) {
        Refresh(std::any(std::move(data)));
    }
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void Destroy();
    virtual void ResetUI() {}
    // Runs at every show, right after the view is activated.
    virtual void AddEventListener() {}
    // Runs last in every close.
    virtual void RemoveEventListener() {}
    virtual void OnUpdateAnchor() {}
    // The click handler panels bind to their buttons.
    virtual void OnClick(engine::SceneObject* obj, engine::PointerEvent* eventData);
    virtual void OnPress(engine::SceneObject* obj, bool isPress);
    // The registry's Clear calls it.
    virtual void Clear() {}

    // Records the name and the callbacks and starts the show without waiting for it: with a view
    // the whole show has run when this returns, otherwise it finishes when the view has loaded.
    // Failures inside the show are written to the console, never thrown to the caller.
    void ShowUI(std::string uiName, PanelCallback openCall, PanelCallback closeCall);
    // Binds a freshly instantiated view; null does nothing.
    void BindObj(engine::SceneObject* uiobj);

    // The panel has a view.
    bool IsHasBeenOpened() const { return static_cast<bool>(m_viewObj); }
    // The panel has a view and it is active in the hierarchy.
    bool IsOpen() const;
    bool IsActive() const { return IsOpen(); }
    // Sets the view's own active flag; nothing without a view.
    void SetActive(bool active);
    // True while a view load started by a show is in flight.
    bool IsLoading() const { return !loading_.expired(); }

    // Expires when the panel is destroyed: lets event handlers and pending loads watch it.
    std::weak_ptr<const void> Lifetime() const { return life_.Get(); }

protected:
    APanelBase() = default;

private:
    struct PendingLoad;

    static tasks::Task<void> ShowRoutine(APanelBase* self, std::weak_ptr<const void> life);
    tasks::Task<engine::Ref<engine::SceneObject>> Preload();
    void CompleteLoad(const std::shared_ptr<PendingLoad>& load);
    std::string ViewTemplatePath() const;

    std::string name_;
    engine::LifetimeToken life_;
    // The load in flight, shared by every show that starts before it completes, so that one copy of
    // the view is bound however many shows wait for it. Owned by the scheduled completion: when the
    // engine drops that work (e.g. it shuts down), the record goes and a later show loads afresh.
    std::weak_ptr<PendingLoad> loading_;
};
