/*
 * Start finds or creates the panel, gives it its view and then asks the registry to show it;
 * Update adds up frame time and quits once.
 */
#include "samples/hotfix/HotfixBoot.h"

#include <memory>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Time.h"
#include "platform/hotupdate/ModuleEntry.h"
#include "platform/resources/Fields.h"
#include "samples/hotfix/HotfixPanel.h"
#include "ui/panel/UIMgr.h"

void HotfixBoot::Register(hotupdate::ModuleContext& context) {
    context.RegisterComponentType<HotfixBoot>(
        TypeName, {
                      engine::Field("quitAfterSeconds", &HotfixBoot::quitAfterSeconds),
                      engine::Field("panelView", &HotfixBoot::panelView),
                  });
}

void HotfixBoot::Start() {
    engine::Console::Log(RunningLine);

    UIMgr& panels = UIMgr::Instance();
    // The registry outlives engines and hand-overs: a later start finds the panel registered.
    APanelBase* panel = panels.Find(HotfixPanel::Name);
    if (panel == nullptr) {
        auto made = std::make_shared<HotfixPanel>();
        // Taken before the move below, which leaves `made` empty.
        panel = made.get();
        panels.Register(HotfixPanel::Name, std::move(made));
    }
    // Binding has to come before ShowUI. A panel that has been opened before is not bound again.
    if (engine::SceneObject* view = panelView.Get(); view != nullptr && !panel->IsHasBeenOpened())
        panel->BindObj(view);
    panels.ShowUI(HotfixPanel::Name, false, {}, [](APanelBase& shown) {
        engine::Console::Log("[HotfixBoot] panel " + shown.m_strPanelViewName + " is showing");
    });
}

void HotfixBoot::Update() {
    // Frames may still follow the call to Quit; the flag keeps them from logging and quitting
    // again. With the default 2.0 and frames of 0.5 s, the fourth update quits.
    if (quitting_) return;
    elapsed_ += engine::Time::FrameDelta();
    if (elapsed_ < quitAfterSeconds) return;
    quitting_ = true;
    engine::Console::Log("[HotfixBoot] the sample is done; ending the application");
    engine::Application::Quit();
}
