/*
 * Runs the life of a panel's view, from loading through showing and hiding to destruction. ShowUI
 * queues the callbacks and starts ShowRoutine, which waits for Preload, activates the view,
 * refreshes it and runs the open callbacks. Preload shares one load among concurrent callers, and
 * CompleteLoad instantiates the template and passes it to BindObj, which calls Init once for that
 * view. CloseUI only deactivates the view, so a later show reuses it, while Destroy drops it and
 * makes the next show load again.
 */
#include "ui/panel/APanelBase.h"

#include <exception>
#include <utility>

#include "foundation/utility/TaskExtensions.h"
#include "platform/engine/Console.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/ViewTemplate.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Scheduler.h"
#include "ui/root/UIDepthType.h"
#include "ui/root/UIRoot.h"

const engine::Vector3 APanelBase::HidePos{-10000.0f, 0.0f, 0.0f};

// One load in progress, shared by all callers waiting for it. The pending completion closure keeps
// it alive, while loading_ only observes it.
struct APanelBase::PendingLoad {
    tasks::CompletionSource<engine::Ref<engine::SceneObject>> done;
};

APanelBase::~APanelBase() = default;

void APanelBase::Refresh(const std::any&) {
    ResetUI();
}

void APanelBase::OnClick(engine::SceneObject*, engine::PointerEvent*) {}

void APanelBase::OnPress(engine::SceneObject*, bool) {}

bool APanelBase::IsOpen() const {
    const engine::SceneObject* view = m_viewObj.Get();
    return view != nullptr && view->IsActiveInTree();
}

void APanelBase::SetActive(bool active) {
    if (engine::SceneObject* view = m_viewObj.Get()) view->SetActive(active);
}

void APanelBase::ShowUI(std::string uiName, PanelCallback openCall, PanelCallback closeCall) {
    name_ = std::move(uiName);
    OnOpenEvent.Add(std::move(openCall));
    OnCloseEvent.Add(std::move(closeCall));
    // The routine can outlive the panel, so it takes a lifetime token along and checks that before
    // using self after the wait.
    TaskExtensions::Forget(ShowRoutine(this, Lifetime()));
}

tasks::Task<void> APanelBase::ShowRoutine(APanelBase* self, std::weak_ptr<const void> life) {
    co_await self->Preload();
    // The panel may have gone while its view was loading.
    if (life.expired()) co_return;
    engine::SceneObject* view = self->m_viewObj.Get();
    if (view == nullptr) co_return;  // no template: the open callbacks wait for a later show
    view->SetActive(true);
    self->AddEventListener();
    // Adding listeners can run panel code that destroys the view, so the handle is read again
    // before the view is moved in front of its siblings.
    if (engine::SceneObject* again = self->m_viewObj.Get())
        again->GetTransform().SetAsLastSibling();
    self->Refresh();
    // Running after Refresh lets the callbacks have the last word on what is displayed. They are
    // one-shot: if two ShowUI calls wait for the same load, the first routine to resume runs both
    // open callbacks and the second finds none.
    self->OnOpenEvent.Run(*self);
    self->OnOpenEvent.Clear();
}

tasks::Task<engine::Ref<engine::SceneObject>> APanelBase::Preload() {
    if (m_viewObj) {
        tasks::CompletionSource<engine::Ref<engine::SceneObject>> ready;
        ready.SetResult(m_viewObj);
        return ready.GetTask();
    }
    if (std::shared_ptr<PendingLoad> inFlight = loading_.lock()) return inFlight->done.GetTask();

    auto pending = std::make_shared<PendingLoad>();
    loading_ = pending;
    tasks::Task<engine::Ref<engine::SceneObject>> task = pending->done.GetTask();
    auto complete = [this, life = Lifetime(), pending] {
        // Waiters still need a result when the panel has gone, or they would stay suspended; they
        // get an empty handle.
        if (life.expired()) {
            pending->done.TrySetResult(nullptr);
            return;
        }
        CompleteLoad(pending);
    };
    // Like any asynchronous resource load, the view arrives on a later frame.
    if (tasks::Scheduler* scheduler = tasks::Scheduler::Current())
        scheduler->NextFrame(std::move(complete));
    else
        complete();
    return task;
}

void APanelBase::CompleteLoad(const std::shared_ptr<PendingLoad>& load) {
    const std::string path = ViewTemplatePath();
    engine::Ref<engine::SceneObject> bound;
    try {
        std::string problem;
        engine::Ref<engine::ViewTemplate> view =
            engine::Resources::TryLoad<engine::ViewTemplate>(path, &problem);
        // A missing template is logged and completes the load with an empty handle rather than an
        // exception, so a later show can try again.
        if (!view) {
            engine::Console::Error("Panel " + m_strPanelViewName + ": the view template " + path +
                                   " could not be loaded: " + problem);
        } else if (engine::SceneObject* copy = engine::Instantiate(*view)) {
            BindObj(copy);
            bound = m_viewObj;
        }
    } catch (...) {
        // A failing Init ends every show waiting for this load, each logged by its own
        // fire-and-forget task.
        loading_.reset();
        load->done.TrySetException(std::current_exception());
        return;
    }
    // Cleared before the waiters are answered, so one that calls Preload again after an empty
    // result starts a new load instead of joining this finished one.
    loading_.reset();
    load->done.TrySetResult(bound);
}

std::string APanelBase::ViewTemplatePath() const {
    return std::string(ViewTemplateFolder) + m_strPanelViewName;
}

void APanelBase::BindObj(engine::SceneObject* uiobj) {
    if (uiobj == nullptr) return;
    engine::SceneObject* medium = nullptr;
    if (UIRoot* root = UIRoot::Instance()) {
        if (engine::LayoutRect* layer = root->GetDepthRoot(UIDepthType::Medium))
            medium = &layer->Owner();
    }
    if (medium == nullptr)
        engine::Console::Warning("Panel " + m_strPanelViewName +
                                 ": there is no UI root with a Medium layer; the view stays at the "
                                 "scene root.");
    uiobj->SetParent(medium, false);
    m_viewObj = uiobj;
    uiobj->SetName(m_strPanelViewName);
    Trans = uiobj->GetComponent<engine::LayoutRect>();
    if (engine::LayoutRect* rect = Trans.Get()) rect->SetAnchoredPosition({0.0f, 0.0f});
    uiobj->GetTransform().SetLocalScale(engine::Vector3::One());
    // The view handle and Trans must be set by now, because an Init override looks up its child
    // widgets from Trans. The view is hidden afterwards, leaving it to ShowRoutine to make it
    // visible.
    Init();
    if (engine::SceneObject* view = m_viewObj.Get()) view->SetActive(false);
}

void APanelBase::CloseUI() {
    // Moves a parked panel back from HidePos first, so that its next show is not off screen.
    EndPauseHide(true);
    if (engine::SceneObject* view = m_viewObj.Get()) view->SetActive(false);
    if (!OnCloseEvent.Empty()) {
        // The view is already inactive, so a close callback that asks IsOpen gets false.
        OnCloseEvent.Run(*this);
        OnCloseEvent.Clear();
    }
    RemoveEventListener();
}

// Parks the view at x = -10000 instead of deactivating it, so IsOpen does not change and no close
// callback runs.
void APanelBase::StartPauseHide() {
    if (engine::LayoutRect* rect = Trans.Get()) {
        const engine::Vector2 at = rect->AnchoredPosition();
        _srcLocalPos = {at.x, at.y, 0.0f};
        rect->SetAnchoredPosition({HidePos.x, HidePos.y});
    }
    m_IsKeepOpen = true;
}

void APanelBase::EndPauseHide(bool) {
    if (engine::LayoutRect* rect = Trans.Get())
        rect->SetAnchoredPosition({_srcLocalPos.x, _srcLocalPos.y});
    m_IsKeepOpen = false;
}

void APanelBase::Destroy() {
    if (IsOpen()) CloseUI();
    if (engine::SceneObject* view = m_viewObj.Get()) engine::Object::Destroy(view);
    // Dropping the handles at once makes the next Preload load a new view instead of returning the
    // one being destroyed.
    m_viewObj.Reset();
    Trans.Reset();
}
