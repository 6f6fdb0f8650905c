/*
 * Looks up the login host before the boot sequence uses the network, and turns a failed lookup
 * into a retry box. The check itself does not wait for an answer: it returns false, and the box's
 * handler later starts the boot sequence through the one BootRestart held here, which SetRestart
 * can redirect.
 */
#include "boot/hostcheck/HostCheckHelper.h"

#include <exception>
#include <utility>

#include "boot/boot/Boot.h"
#include "boot/boot/BootRestart.h"
#include "boot/language/LanguageExtention.h"
#include "foundation/utility/TaskExtensions.h"
#include "platform/device/HostResolver.h"
#include "platform/engine/Console.h"
#include "ui/alter/AlterView.h"

#ifndef GC_LOGIN_HOST
#define GC_LOGIN_HOST "localhost"
#endif

const std::string HostCheckHelper::LoginHost = GC_LOGIN_HOST;

namespace {

constexpr const char* kUnreachable = "当前无法连接上服务器";

// Created on first use, so SetRestart and the retry handler share one instance whichever of them
// runs first.
BootRestart& Restart() {
    static BootRestart restart;
    return restart;
}

void ShowRetryBox() {
    AlterView& box = AlterView::Instance();
    box.Ok(LanguageExtention::ToLocalization("网络提示"),
           LanguageExtention::ToLocalization(kUnreachable),
           LanguageExtention::ToLocalization("重试"));
    box.onComplete = HostCheckHelper::RetryHandler();
}

}  // namespace

bool HostCheckHelper::CheckHost() {
    std::size_t count = 0;
    try {
        count = device::CurrentHostResolver()->Resolve(LoginHost).size();
    } catch (...) {
        engine::Console::Error(kUnreachable);
        IsReport = true;
        ShowRetryBox();
        return false;
    }
    // An error entry, not a plain line, so that logs that keep only errors still show the count.
    engine::Console::Error("当前网络 IP个数=" + std::to_string(count));
    return true;
}

const std::function<void(bool)>& HostCheckHelper::RetryHandler() {
    // The answer is ignored. Restart() is consulted at the press, so a SetRestart made while the
    // box is open still counts.
    static const std::function<void(bool)> handler = [](bool) {
        TaskExtensions::Forget(Restart().Start());
    };
    return handler;
}

void HostCheckHelper::SetRestart(std::function<tasks::Task<void>()> restart) {
    Restart().Set(std::move(restart));
}
