/*
 * Decides whether the boot sequence may go on, and turns a refusal into a message box whose answer
 * picks the next step. CheckAppVersion returns false as soon as its box is set up, without waiting
 * for the player; what follows runs from the box's onComplete. For a too-old application that path
 * can lead through TryDownLoadApp, the download callbacks and the install question. The steps
 * share the one AlterView instance, so a step puts its own onComplete in place along with its
 * texts.
 */
#include "boot/versiongate/AppHelper.h"

#include <utility>

#include "boot/appdownload/AppDownLoadHelper.h"
#include "boot/boot/Boot.h"
#include "boot/boot/BootRestart.h"
#include "boot/config/ConfigHelper.h"
#include "boot/language/LanguageExtention.h"
#include "boot/version/VersionView.h"
#include "boot/versiongate/GameVersionHelper.h"
#include "foundation/event/EventMgr.h"
#include "foundation/utility/TaskExtensions.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "ui/alter/AlterView.h"

namespace {

using L = LanguageExtention;

BootRestart& Restart() {
    static BootRestart restart;
    return restart;
}

void QuitOnAnyAnswer(bool) {
    Boot::Quit();
}

void OpenAppUrl() {
    const auto version = GameVersionHelper::AppVersion();
    // Without a fetched version a temporary object serves as well, since ServerVersion holds no
    // state and GetAppUrl reads the configuration store.
    engine::Application::OpenURL(version ? version->GetAppUrl() : ServerVersion{}.GetAppUrl());
}

void OnInstallAnswered(const std::string& path) {
    AlterView& box = AlterView::Instance();
    if (AppDownLoadHelper::InstallApp(path)) {
        box.Ok(L::ToLocalization("安装提示"), L::ToLocalization("安装成功！请重启！"),
               L::ToLocalization("立即重启"));
        box.onComplete = QuitOnAnyAnswer;
    } else {
        box.OkAndCancel(L::ToLocalization("安装失败"),
                        L::ToLocalization("是否跳转到下载链接手动下载安装？"),
                        L::ToLocalization("进行跳转"), L::ToLocalization("退出"));
        // Both answers quit the application; accepting only opens the download address first.
        box.onComplete = [](bool ok) {
            if (ok) OpenAppUrl();
            Boot::Quit();
        };
    }
}

}  // namespace

void AppHelper::SetRestart(std::function<tasks::Task<void>()> restart) {
    Restart().Set(std::move(restart));
}

tasks::Task<bool> AppHelper::CheckAppVersion(PlayModeType, std::string baseURL) {
    if (!Boot::IsHostPlayMode() && !Boot::IsWebGLMode()) co_return true;
    source = tasks::CancellationSource();
    // A later check may replace the shared source while this one waits for the server, so the copy
    // taken here keeps the source that belongs to this run.
    const tasks::CancellationSource mine = source;
    const std::shared_ptr<ServerVersion> version =
        co_await GameVersionHelper::GetServerVersion(baseURL);
    if (!version) {
        AlterView& box = AlterView::Instance();
        // These texts are shown as written: the language table may be what failed to come.
        box.OkAndCancel("网络提示", "无法获取配置信息: " + baseURL, "重试", "退出");
        // A retry starts a whole new boot sequence; this run ends with false either way.
        box.onComplete = [](bool ok) {
            if (ok)
                TaskExtensions::Forget(Restart().Start());
            else
                Boot::Quit();
        };
        co_return false;
    }
    // With 1.2.3 installed and 1.3.0 allowed this compares 123 with 130 and refuses; equal
    // versions pass.
    if (!version->ValidVersion()) {
        engine::Console::Error("[APP] 包版本异常, 请检查! 当前包版本：" +
                               engine::Application::Version() + ", 允许运行版本：" +
                               version->GetValidVersionStr());
        TryDownLoadApp(version, mine);
        co_return false;
    }
    co_return true;
}

void AppHelper::TryDownLoadApp(const std::shared_ptr<ServerVersion>& appVersion,
                               tasks::CancellationSource cancel) {
    bool inApp = false;
    const bool found = ConfigHelper::GetValue<bool>("InAppDownLoad", inApp, false, true);
    AlterView& box = AlterView::Instance();
    const std::string allowed = appVersion->GetValidVersionStr();
    // Without an InAppDownLoad setting no download is offered: the box only names the installed
    // and the allowed version, and its answer quits.
    if (!found) {
        box.Ok(
            "",
            L::ToLocalization(9, std::vector<std::string>{engine::Application::Version(), allowed}),
            "");
        box.onComplete = QuitOnAnyAnswer;
        return;
    }
    box.OkAndCancel(L::ToLocalization("有新的安装包"),
                    L::ToLocalization(11, std::vector<std::string>{allowed}),
                    L::ToLocalization(inApp ? "点击下载" : "去下载"), L::ToLocalization("关闭"));
    // Captured by value, since the answer can come after this function has returned; the shared
    // pointer keeps the version object alive until then.
    box.onComplete = [inApp, appVersion, cancel](bool ok) {
        if (!ok) {
            Boot::Quit();
            return;
        }
        if (!inApp) {
            engine::Application::OpenURL(appVersion->GetAppUrl());
            return;
        }
        TaskExtensions::Forget(AppDownLoadHelper::DownloadApp(
            appVersion->GetAppUrl(), &AppHelper::OnDownloadAppStart, &VersionView::Instance(),
            &AppHelper::OnDownloadAppResult, cancel));
    };
}

void AppHelper::OnDownloadAppStart() {
    EventMgr::Dispatch("AssetsProgressStart");
}

void AppHelper::OnDownloadAppResult(bool ok, std::string result) {
    AlterView& box = AlterView::Instance();
    if (ok) {
        box.OkAndCancel(L::ToLocalization("安装包下载完成"), L::ToLocalization("是否进行安装？"),
                        L::ToLocalization("安装"), L::ToLocalization("退出"));
        // On success the result is the path of the package. It moves into the closure because the
        // parameter is gone once this function returns.
        box.onComplete = [path = std::move(result)](bool install) {
            if (install)
                OnInstallAnswered(path);
            else
                Boot::Quit();
        };
        return;
    }
    box.Ok(L::ToLocalization("提示"), L::ToLocalization("安装包下载失败"),
           L::ToLocalization("退出"));
    box.onComplete = QuitOnAnyAnswer;
}
