#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ViewTemplate.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSizer.h"
#include "platform/ui/LayoutRect.h"
#include "ui/root/CameraRenderData.h"
#include "ui/root/UIDepthType.h"

class NoticeTipsItem;

// The component on the single UI root object: the tree of canvases every panel view and pop-up is
// placed under. It gives the depth layers, pools the toasts and counts the lock screen, the last
// two driven by bus events (UICommonEvent). Persists across scene loads. Main thread only.
class UIRoot : public engine::Component {
public:
    static constexpr const char* RootTemplatePath = "MainPackageRes/Prefabs/UIRoot";
    static constexpr const char* TipsTemplatePath = "MainPackageRes/Prefabs/uiitem_tips";
    static constexpr const char* LockScreenTemplatePath =
        "MainPackageRes/Prefabs/uiitem_lockScreen";
    static constexpr int InitialTipsCount = 10;

    UIRoot() = default;

    // The root made by the last creation step; null when there is none (or it was destroyed).
    static UIRoot* Instance() { return instance_.Get(); }

    // Loads the root template on a later frame, makes the root from it and shows the version
    // screen. A missing template writes an error line and makes nothing.
    static void InitRoot();

    // The layer of that type; null for a value without a layer or a layer missing from the
    // template.
    engine::LayoutRect* GetDepthRoot(UIDepthType depthType) const;
    engine::LayoutRect* GetBattleUIRoot() const { return _battleUITrans.Get(); }
    // Sets the layer's active flag when it differs; nothing for a type without a layer.
    void OnSetActive(UIDepthType type, bool active);
    void SetCameraRenderType(engine::CameraRenderType type);
    void SetDepth(int depth);
    // Closes every panel that has a view and destroys the view.
    void ReleaseMainUI();
    void OnHotfixInitialize() {}

    // Bus handlers.
    void OnShowTips(const std::string& msg);
    void OnLockScreen(bool isLock);

    engine::LayoutRect* CanvasRoot() const { return canvasRoot_.Get(); }
    engine::Camera* UICamera() const { return uiCamera_.Get(); }
    // Never filled.
    engine::CanvasSizer* UICanvasScaler() const { return nullptr; }
    engine::Canvas* UICanvas() const { return nullptr; }
    CameraRenderData* CameraData() const { return _cameraRenderData.Get(); }

    // The toast objects in the order made (destroyed ones left out).
    std::vector<engine::SceneObject*> TipsPool() const;
    engine::SceneObject* LockScreenObject() const { return _lockScreenObj.Get(); }
    int LockScreenCount() const { return _lockScreenCount; }

protected:
    void OnCreate() override;
    void Start() override;
    void OnDestroyed() override;

private:
    void LoadCommonTemplates();
    void OnLockScreenLoaded(engine::SceneObject* copy);
    void OnTipsLoaded(const engine::ViewTemplate* view);
    // A toast copy parked inactive at the end of the pool; null when it cannot be made.
    engine::SceneObject* AddTips(const engine::ViewTemplate& view);
    NoticeTipsItem* TakeTips();
    void PlaceUnder(engine::SceneObject& copy, UIDepthType layer) const;
    void ApplyLockState();

    static engine::Ref<UIRoot> instance_;

    engine::Ref<engine::LayoutRect> canvasRoot_;
    engine::Ref<engine::Camera> uiCamera_;
    engine::Ref<engine::LayoutRect> _nearTrans, _middleTrans, _farTrans, _topTrans, _popTrans,
        _guideTrans, _tipsTrans, _battleUITrans;
    engine::Ref<CameraRenderData> _cameraRenderData;
    std::map<UIDepthType, engine::Ref<engine::LayoutRect>> _roots;
    std::vector<engine::Ref<engine::SceneObject>> _tipsPool;
    engine::Ref<engine::SceneObject> _lockScreenObj;
    int _lockScreenCount = 0;
    bool subscribed_ = false;
};
