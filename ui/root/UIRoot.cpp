/*
 * Builds the UI root from its template and serves toasts, the lock screen and the layers that
 * views are placed in. InitRoot loads the template, attaches this component and then shows the
 * version panel; OnCreate resolves the layers and subscribes to the bus, and Start loads the lock
 * screen and the toast pool. Events can arrive before those two loads finish, so locks are counted
 * from the start and a missing toast is made on demand. A toast's active flag is its only busy
 * mark.
 */
#include "ui/root/UIRoot.h"

#include <functional>
#include <string>
#include <utility>

#include "foundation/event/EventMgr.h"
#include "foundation/utility/EngineExtensionInMain.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/tasks/Scheduler.h"
#include "ui/panel/UIMgr.h"
#include "ui/panel/UIPanelName.h"
#include "ui/root/NoticeTipsItem.h"
#include "ui/root/UICommonEvent.h"
#include "ui/root/UIConfig.h"
#include "ui/utility/UIUtilityEx.h"

engine::Ref<UIRoot> UIRoot::instance_;

namespace {

using TipsAction = EventDispatcher::Action<std::string>;
using LockAction = EventDispatcher::Action<bool>;

// Built-in templates arrive on a later frame, like any asynchronous resource load. Failures write
// an error line naming the path and yield none.
void LoadTemplateLater(std::string path, std::function<void(const engine::ViewTemplate*)> done) {
    auto load = [path = std::move(path), done = std::move(done)] {
        std::string problem;
        engine::Ref<engine::ViewTemplate> view =
            engine::Resources::TryLoad<engine::ViewTemplate>(path, &problem);
        if (!view)
            engine::Console::Error("UI template " + path + " could not be loaded: " + problem);
        done(view.Get());
    };
    // Without a current scheduler the load runs at once, so `done` may be called before this
    // function returns.
    if (tasks::Scheduler* scheduler = tasks::Scheduler::Current())
        scheduler->NextFrame(std::move(load));
    else
        load();
}

// A missing child or layout rect gives an empty reference, so an incomplete template does not stop
// the root from being created.
engine::Ref<engine::LayoutRect> LayerAt(const engine::SceneObject& root, const char* path) {
    engine::SceneObject* layer = root.FindChild(path);
    return layer ? layer->GetComponent<engine::LayoutRect>() : nullptr;
}

}  // namespace

void UIRoot::InitRoot() {
    // The type must be known before the template is instantiated, since the template may hold this
    // component.
    CameraRenderData::RegisterType();
    LoadTemplateLater(RootTemplatePath, [](const engine::ViewTemplate* view) {
        if (view == nullptr) return;
        engine::SceneObject* copy = engine::Instantiate(*view);
        if (copy == nullptr) return;
        // The root component goes on before the first panel is shown, because panel views are
        // placed under its Medium layer.
        copy->AddComponent<UIRoot>();
        copy->SetName(UIConfig::UIRootName);
        UIMgr::Instance().ShowUI(UIPanelName::VersionView, false, {}, {}, true);
    });
}

void UIRoot::OnCreate() {
    instance_ = this;
    engine::SceneObject& root = Owner();
    canvasRoot_ = root.GetComponent<engine::LayoutRect>();
    uiCamera_ = root.FindComponentInTree<engine::Camera>();

    _nearTrans = LayerAt(root, UIConfig::NearCanvasName);
    _middleTrans = LayerAt(root, UIConfig::MediumCanvasName);
    _farTrans = LayerAt(root, UIConfig::FarCanvasName);
    _topTrans = LayerAt(root, UIConfig::TopCanvasName);
    _popTrans = LayerAt(root, UIConfig::PopCanvasName);
    _guideTrans = LayerAt(root, UIConfig::GuideCanvasName);
    _tipsTrans = LayerAt(root, UIConfig::TipsCanvasName);
    _battleUITrans = LayerAt(root, UIConfig::BattleUICanvasName);

    if (engine::Camera* camera = uiCamera_.Get())
        _cameraRenderData = camera->GetComponent<CameraRenderData>();

    // The battle-UI layer is left out because UIDepthType has no value for it, so GetDepthRoot
    // cannot return it.
    _roots = {
        {UIDepthType::Near, _nearTrans}, {UIDepthType::Medium, _middleTrans},
        {UIDepthType::Far, _farTrans},   {UIDepthType::Top, _topTrans},
        {UIDepthType::Pop, _popTrans},   {UIDepthType::Guide, _guideTrans},
        {UIDepthType::Tips, _tipsTrans},
    };

    engine::Engine::KeepAcrossLoads(root);

    EventMgr::AddEventListener(UICommonEvent::OnShowTips,
                               TipsAction::From<&UIRoot::OnShowTips>(*this));
    EventMgr::AddEventListener(UICommonEvent::LockScreen,
                               LockAction::From<&UIRoot::OnLockScreen>(*this));
    subscribed_ = true;
}

// The listeners are removed with the same method and object they were added with; the flag limits
// this to a root that did subscribe.
void UIRoot::OnDestroyed() {
    if (subscribed_) {
        EventMgr::RemoveEventListener(UICommonEvent::OnShowTips,
                                      TipsAction::From<&UIRoot::OnShowTips>(*this));
        EventMgr::RemoveEventListener(UICommonEvent::LockScreen,
                                      LockAction::From<&UIRoot::OnLockScreen>(*this));
        subscribed_ = false;
    }
    // Compared by id so that a newer root which has already taken over the instance is not cleared
    // by an older one going away.
    if (instance_.TargetId() == GetInstanceId()) instance_.Reset();
}

void UIRoot::Start() {
    LoadCommonTemplates();
}

void UIRoot::LoadCommonTemplates() {
    // The loads finish on a later frame, when this root may be gone, so the callbacks hold a
    // reference and check it instead of capturing `this`.
    const engine::Ref<UIRoot> self(this);
    LoadTemplateLater(LockScreenTemplatePath, [self](const engine::ViewTemplate* view) {
        UIRoot* root = self.Get();
        if (root == nullptr || view == nullptr) return;
        root->OnLockScreenLoaded(engine::Instantiate(*view));
    });
    LoadTemplateLater(TipsTemplatePath, [self](const engine::ViewTemplate* view) {
        if (UIRoot* root = self.Get()) root->OnTipsLoaded(view);
    });
}

void UIRoot::OnLockScreenLoaded(engine::SceneObject* copy) {
    if (copy == nullptr) return;
    _lockScreenObj = copy;
    PlaceUnder(*copy, UIDepthType::Top);
    copy->SetActive(false);
    // Locks counted while the template was loading still hold: the screen must cover the UI now.
    ApplyLockState();
}

// If the template failed to load the pool stays empty, and TakeTips tries the load again for each
// toast it needs.
void UIRoot::OnTipsLoaded(const engine::ViewTemplate* view) {
    if (view == nullptr) return;
    for (int i = 0; i < InitialTipsCount; ++i) AddTips(*view);
}

// The copy is deactivated before it joins the pool, since an inactive object is what TakeTips
// takes as free.
engine::SceneObject* UIRoot::AddTips(const engine::ViewTemplate& view) {
    engine::SceneObject* copy = engine::Instantiate(view);
    if (copy == nullptr) return nullptr;
    PlaceUnder(*copy, UIDepthType::Tips);
    copy->SetActive(false);
    _tipsPool.emplace_back(copy);
    return copy;
}

// When the layer is missing the copy gets no parent. Position and scale are reset after the parent
// is set, so they are relative to the layer.
void UIRoot::PlaceUnder(engine::SceneObject& copy, UIDepthType layer) const {
    engine::LayoutRect* parent = GetDepthRoot(layer);
    copy.SetParent(parent ? &parent->Owner() : nullptr, false);
    copy.GetTransform().SetLocalPosition(engine::Vector3::Zero());
    copy.GetTransform().SetLocalScale(engine::Vector3::One());
}

std::vector<engine::SceneObject*> UIRoot::TipsPool() const {
    std::vector<engine::SceneObject*> pool;
    for (const engine::Ref<engine::SceneObject>& tips : _tipsPool) {
        if (engine::SceneObject* object = tips.Get()) pool.push_back(object);
    }
    return pool;
}

// Returns the toast still inactive and does not reserve it: until the caller activates it, another
// call would pick the same one. Destroyed entries are skipped. A toast made here joins the pool,
// so the pool grows to the largest number shown at once.
NoticeTipsItem* UIRoot::TakeTips() {
    engine::SceneObject* chosen = nullptr;
    for (const engine::Ref<engine::SceneObject>& tips : _tipsPool) {
        engine::SceneObject* object = tips.Get();
        if (object != nullptr && !object->IsSelfActive()) {
            chosen = object;
            break;
        }
    }
    if (chosen == nullptr) {
        // Every pooled toast is showing, or the pool has not loaded yet: one more, made now.
        std::string problem;
        engine::Ref<engine::ViewTemplate> view =
            engine::Resources::TryLoad<engine::ViewTemplate>(TipsTemplatePath, &problem);
        if (!view) {
            engine::Console::Error(std::string("UI template ") + TipsTemplatePath +
                                   " could not be loaded: " + problem);
            return nullptr;
        }
        chosen = AddTips(*view);
        if (chosen == nullptr) return nullptr;
    }
    // The component is added on first use if the template does not carry it.
    return &EngineExtensionInMain::GetOrAddComponent<NoticeTipsItem>(*chosen);
}

void UIRoot::OnShowTips(const std::string& msg) {
    NoticeTipsItem* tips = TakeTips();
    if (tips == nullptr) return;
    // The text goes in before activation, because enabling the object starts the animation.
    tips->SetTips(msg);
    engine::SceneObject& object = tips->Owner();
    object.GetTransform().SetAsLastSibling();
    object.SetActive(true);
}

// Locks nest: lock, lock, unlock leaves a count of 1 and the screen stays up until one more
// unlock.
void UIRoot::OnLockScreen(bool isLock) {
    _lockScreenCount += isLock ? 1 : -1;
    ApplyLockState();
}

void UIRoot::ApplyLockState() {
    // A surplus unlock takes the count from 0 to -1 and is brought back to 0 here; otherwise the
    // next lock would only reach 0 and show nothing.
    if (_lockScreenCount <= 0) _lockScreenCount = 0;
    if (engine::SceneObject* lock = _lockScreenObj.Get()) lock->SetActive(_lockScreenCount > 0);
}

// Null both for a layer that is not in the map and for one whose object is missing or destroyed.
engine::LayoutRect* UIRoot::GetDepthRoot(UIDepthType depthType) const {
    auto it = _roots.find(depthType);
    return it == _roots.end() ? nullptr : it->second.Get();
}

void UIRoot::OnSetActive(UIDepthType type, bool active) {
    if (engine::LayoutRect* layer = GetDepthRoot(type))
        UIUtilityEx::SetActiveEX(&layer->Owner(), active);
}

void UIRoot::SetCameraRenderType(engine::CameraRenderType type) {
    if (CameraRenderData* data = _cameraRenderData.Get()) data->SetRenderType(type);
}

void UIRoot::SetDepth(int depth) {
    if (engine::Camera* camera = uiCamera_.Get()) camera->depth = static_cast<float>(depth);
}

// Closes and destroys the views of the registered panels, last registered first. The root, its
// toasts and the lock screen are not part of the registry and stay.
void UIRoot::ReleaseMainUI() {
    UIMgr::Instance().DestoryAll();
}
