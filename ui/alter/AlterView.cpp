/*
 * Fills a message box and reports the choice. Every public overload packs its strings into one
 * Texts and hands it to Show, which writes straight to an open box or asks the panel manager to
 * show it and writes from a callback. Init must have bound the labels and buttons before
 * WriteTexts or OnClick can have an effect. A click on either button goes through Answer, which
 * closes the box and then calls onComplete.
 */
#include "ui/alter/AlterView.h"

#include <utility>

#include "ui/panel/UIMgr.h"
#include "ui/panel/UIPanelName.h"
#include "ui/utility/UIUtility.h"

AlterView::AlterView() {
    isFilm = true;
}

void AlterView::OkAndCancel(std::string_view title, std::string_view msg, std::string_view okStr,
                            std::string_view cancelStr) {
    Show({std::string(title), std::string(msg), std::string(okStr), std::string(cancelStr)});
}

void AlterView::OkAndCancel(std::string_view msg, std::string_view okStr,
                            std::string_view cancelStr) {
    // Three strings select this overload, so the first one is the message and not a title; the
    // empty title becomes DefaultTitle.
    Show({std::string(), std::string(msg), std::string(okStr), std::string(cancelStr)});
}

void AlterView::Ok(std::string_view title, std::string_view msg, std::string_view okStr) {
    Show({std::string(title), std::string(msg), std::string(okStr), std::string()});
}

void AlterView::Ok(std::string_view msg, std::string_view okStr) {
    Show({std::string(), std::string(msg), std::string(okStr), std::string()});
}

void AlterView::Show(Texts texts) {
    if (IsOpen()) {
        WriteTexts(texts);
        return;
    }
    // The callback owns its strings, so the caller's views may end before it runs.
    UIMgr::Instance().ShowUI(
        UIPanelName::AlterView, false, {},
        [this, texts = std::move(texts)](APanelBase&) { WriteTexts(texts); }, true);
}

std::string AlterView::ExpandLineBreaks(std::string_view msg) {
    std::string shown;
    shown.reserve(msg.size());
    for (std::size_t i = 0; i < msg.size(); ++i) {
        // The five characters a, backslash, n, b, backslash become four: a, line feed, b,
        // backslash. The bounds test keeps a trailing backslash as it is.
        if (msg[i] == '\\' && i + 1 < msg.size() && msg[i + 1] == 'n') {
            shown.push_back('\n');
            ++i;
        } else {
            shown.push_back(msg[i]);
        }
    }
    return shown;
}

void AlterView::WriteTexts(const Texts& texts) {
    UIUtility::Safe_Widget(tx_title, texts.title.empty() ? DefaultTitle : texts.title);
    // The message alone has no default, so an empty one is shown empty.
    UIUtility::Safe_Widget(tx_content, ExpandLineBreaks(texts.msg));
    UIUtility::Safe_Widget(tx_ok, texts.ok.empty() ? DefaultOk : texts.ok);
    UIUtility::Safe_Widget(tx_cancel, texts.cancel.empty() ? DefaultCancel : texts.cancel);
}

void AlterView::Init() {
    APanelBase::Init();
    engine::LayoutRect* root = Trans.Get();
    tx_title = UIUtility::GetComponent<engine::TextGraphic>(root, "txt_title");
    tx_content = UIUtility::GetComponent<engine::TextGraphic>(root, "txt_content");
    tx_ok = UIUtility::GetComponent<engine::TextGraphic>(root, "txt_btn_sure");
    tx_cancel = UIUtility::GetComponent<engine::TextGraphic>(root, "txt_btn_cancel");
    const auto handler = UIUtility::PointerHandle::From<&AlterView::OnClick>(*this);
    btn_ok = UIUtility::BindClickEvent(root, "btn_sure", handler);
    btn_cancel = UIUtility::BindClickEvent(root, "btn_cancel", handler);
}

void AlterView::OnClick(engine::SceneObject* obj, engine::PointerEvent* eventData) {
    APanelBase::OnClick(obj, eventData);
    // An unbound button handle also yields null, so without this return a null object could match
    // btn_ok and count as an OK.
    if (obj == nullptr) return;
    if (obj == btn_ok.Get()) {
        Answer(true);
    } else if (obj == btn_cancel.Get()) {
        Answer(false);
    }
}

void AlterView::Answer(bool ok) {
    CloseUI();
    // A copy: the callback may well set the handler of the next box while it runs.
    if (const std::function<void(bool)> complete = onComplete) complete(ok);
}
