#include "boot/version/VersionView.h"

#include <utility>
#include <vector>

#include "boot/boot/Boot.h"
#include "boot/language/LanguageExtention.h"
#include "foundation/event/EventMgr.h"
#include "foundation/event/MainEvent.h"
#include "foundation/utility/StringUtility.h"
#include "foundation/utility/TaskExtensions.h"
#include "ui/panel/UIMgr.h"
#include "ui/panel/UIPanelName.h"
#include "ui/utility/UIUtility.h"
#include "ui/utility/UIUtilityEx.h"

namespace {

// Every panel registry is made with the version screen registered, after the message box.
const bool kBuiltIn =
    (UIMgr::AddBuiltInPanel(UIPanelName::VersionView,
                            []() -> APanelBase& { return VersionView::Instance(); }),
     true);

using EventDispatcher::Action;

tasks::Task<void> StartWithBootObject() {
    // The screen can be shown before (or without) the launcher's boot object, e.g. by a UI
    // that runs on its own: then there is no sequence to start.
    Boot* boot = Boot::Instance();
    if (boot == nullptr) return {};
    return boot->OnStart();
}

VersionView::BootStarter& Starter() {
    static VersionView::BootStarter starter;
    return starter;
}

}  // namespace

VersionView::VersionView() {
    isFilm = true;
}

void VersionView::SetBootStarter(BootStarter starter) {
    Starter() = std::move(starter);
}

void VersionView::Init() {
    APanelBase::Init();
    engine::LayoutRect* root = Trans.Get();
    progress = UIUtility::GetComponent<engine::Slider>(root, "progress");
    tx_progress = UIUtility::GetComponent<engine::TextGraphic>(root, "tx_progress");
    tx_version = UIUtility::GetComponent<engine::TextGraphic>(root, "txt_version");
    tx_start = UIUtility::GetComponent<engine::TextGraphic>(root, "txt_btn_start");
    tx_message = UIUtility::GetComponent<engine::TextGraphic>(root, "tx_message");
    const auto handler = UIUtility::PointerHandle::From<&VersionView::OnClick>(*this);
    btn_clear = UIUtility::BindClickEvent(root, "btn_clear", handler);
    btn_start = UIUtility::BindClickEvent(root, "btn_start", handler);
}

void VersionView::Refresh() {
    APanelBase::Refresh();
    UIUtilityEx::SetActiveEX(btn_start.Get(), false);
    StartBoot();
    OnLanguageChanged();
}

void VersionView::StartBoot() {
    const BootStarter& starter = Starter();
    TaskExtensions::Forget(starter ? starter() : StartWithBootObject());
}

template <class Visit>
void VersionView::ForEachHandler(Visit&& visit) {
    visit(MainEvent::App_Version,
          Action<std::string, std::string>::From<&VersionView::SetVersion>(*this));
    visit(MainEvent::Assets_Progress_Start, Action<>::From<&VersionView::OnStartUpdate>(*this));
    visit(MainEvent::Assets_Progress_End, Action<>::From<&VersionView::OnEndUpdate>(*this));
    visit(DownloadProgressEvent,
          Action<int, int, std::int64_t,
                 std::int64_t>::From<&VersionView::OnDownloadProgressCallback>(*this));
    visit(MainEvent::Boot_Message, Action<std::string>::From<&VersionView::SetMessage>(*this));
    visit(MainEvent::Language_Changed, Action<>::From<&VersionView::OnLanguageChanged>(*this));
    visit(MainEvent::Assets_Progress_Update, Action<float>::From<&VersionView::Report>(*this));
}

void VersionView::AddEventListener() {
    // A show of the screen while it is open registers again, and a close of a screen whose show
    // never got as far removes again: the bus answers either with an error line per handler.
    if (listening_) return;
    listening_ = true;
    ForEachHandler(
        [](const auto& event, const auto& handler) { EventMgr::AddEventListener(event, handler); });
}

void VersionView::RemoveEventListener() {
    if (!listening_) return;
    listening_ = false;
    ForEachHandler([](const auto& event, const auto& handler) {
        EventMgr::RemoveEventListener(event, handler);
    });
}

void VersionView::OnClick(engine::SceneObject* obj, engine::PointerEvent* eventData) {
    APanelBase::OnClick(obj, eventData);
    if (obj != nullptr && obj == btn_clear.Get()) TryClear();
}

void VersionView::Report(float value) {
    UIUtility::Safe_Float(progress, value);
}

void VersionView::SetVersion(const std::string& version, const std::string& resVersion) {
    UIUtility::Safe_Widget(tx_version, "v" + version + "(p" + resVersion + ")");
}

void VersionView::SetMessage(const std::string& message) {
    UIUtility::Safe_Widget(tx_message, message);
}

void VersionView::OnStartUpdate() {
    UIUtilityEx::SetActiveEX(progress.Get(), true);
}

void VersionView::OnEndUpdate() {
    UIUtilityEx::SetActiveEX(progress.Get(), false);
}

void VersionView::OnDownloadProgressCallback(int totalDownloadCount, int currentDownloadCount,
                                             std::int64_t totalDownloadBytes,
                                             std::int64_t currentDownloadBytes) {
    UIUtility::Safe_Widget(tx_progress,
                           LanguageExtention::ToLocalization(
                               ProgressTextId, std::vector<std::string>{
                                                   std::to_string(currentDownloadCount),
                                                   std::to_string(totalDownloadCount),
                                                   StringUtility::ToSizeStr(currentDownloadBytes),
                                                   StringUtility::ToSizeStr(totalDownloadBytes),
                                               }));
    // Progress events also come while a download of empty files runs: with nothing to measure
    // the bar stays at its start rather than taking the division's infinity or NaN.
    const float total = static_cast<float>(totalDownloadBytes);
    const float current = static_cast<float>(currentDownloadBytes);
    Report(total > 0.0f ? current / total : 0.0f);
}

void VersionView::OnLanguageChanged() {
    UIUtility::Safe_Widget(tx_start, LanguageExtention::ToLocalization(StartText));
}

void VersionView::TryClear() {
    Boot::TryClear();
}
