#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/utility/Singleton.h"
#include "platform/engine/SceneObject.h"
#include "ui/panel/APanelBase.h"

// The process-wide registry of panels: names to panels, shows by name, the open list (what ShowUI
// appended and no close removed yet — not the same as the panels that are open), bulk closes by
// the panels' flags, group pause-hide and view destruction. Made on first use with the message box
// and the added built-in panels (the version screen) registered. Main thread only.
//
// Panels are not owned unless registered through a shared_ptr; a registered panel that dies counts
// as unregistered from then on.
class UIMgr : public Singleton<UIMgr> {
public:
    using PanelCallback = APanelBase::PanelCallback;

    UIMgr();

    // A panel every registry made from then on registers when it is made, after the message box,
    // in the order added. Modules above the UI add theirs from a static initialiser (the version
    // screen, boot/version), so that the UI modules need nothing of them.
    using BuiltInPanel = APanelBase& (*)();
    static void AddBuiltInPanel(std::string_view name, BuiltInPanel panel);

    // Ignored without a message for a null panel or an empty name; a taken name writes an error
    // line and keeps the first registration.
    template <class T>
    requires std::derived_from<T, APanelBase>
    void Register(std::string_view name, T* panel) { RegisterPanel(name, panel, nullptr); }
    template <class T>
    requires std::derived_from<T, APanelBase>
    void Register(std::string_view name, T& panel) { RegisterPanel(name, &panel, nullptr); }
    // The registry keeps the panel alive.
    template <class T>
    requires std::derived_from<T, APanelBase>
    void Register(std::string_view name, std::shared_ptr<T> panel) {
        APanelBase* raw = panel.get();
        RegisterPanel(name, raw, std::move(panel));
    }

    void ShowUI(std::string_view uibaseName, bool isSaveShow = false, PanelCallback closeCall = {},
                PanelCallback openCall = {}, bool isClearAll = true);
    void CloseUI(std::string_view uibaseName);
    // Closes the listed panels whose isFilm equals the argument and that are neither pause-hidden
    // nor always open.
    void CloseAllUI(bool isFilm);
    // Closes every listed panel that is not always open.
    void CloseAllUI();
    // Closes every listed panel that is not always open and was not last shown as `excludeUI`.
    void CloseAllUI(std::string_view excludeUI);
    void CloseAllUI(const char* excludeUI) {
        CloseAllUI(std::string_view(excludeUI ? excludeUI : ""));
    }
    void SetShowAllOpenUI(bool isOpen);
    APanelBase* GetShowAndNoFilmUI() const;
    // The registered panel if it has a view.
    APanelBase* GetUI(std::string_view uibaseName) const;
    // The first listed panel whose view is named `uibaseName`.
    APanelBase* Get(std::string_view uibaseName) const;
    bool IsOpen(std::string_view planeName) const;
    void Clear(std::string_view uibaseName);
    void DestroyUI(std::string_view uibaseName);
    void CloseAndDestoryUI(std::string_view uibaseName);
    void DestoryAll();
    // Nothing fills a hit record: always none.
    engine::SceneObject* GetColliderObj() const { return nullptr; }

    // The registered panel, with or without a view; null when unregistered.
    APanelBase* Find(std::string_view name) const;
    // The registered names in registration order.
    std::vector<std::string> RegisteredNames() const;
    // The open list, oldest first (dead panels left out).
    std::vector<APanelBase*> OpenList() const;
    // The panels recorded by the last SetShowAllOpenUI(false) and not restored yet.
    std::vector<APanelBase*> TempHideList() const;

    // Drops the registry so that the next Instance() makes a fresh one (tests, and a host that
    // restarts its UI). Views are left as they are.
    static void ResetInstance() { _inst.reset(); }

private:
    struct Entry {
        std::string name;
        APanelBase* panel = nullptr;
        std::weak_ptr<const void> life;
        std::shared_ptr<APanelBase> owned;
    };
    struct Listed {
        APanelBase* panel = nullptr;
        std::weak_ptr<const void> life;
        bool Alive() const { return panel != nullptr && !life.expired(); }
    };

    void RegisterPanel(std::string_view name, APanelBase* panel, std::shared_ptr<APanelBase> owned);
    template <class Filter>
    void CloseAllWhere(Filter filter);
    void RemoveFirstListed(const APanelBase* panel);
    bool IsListed(const APanelBase* panel) const;
    void PruneDead();

    // Registration order is kept for DestoryAll, which walks it backwards.
    std::vector<Entry> m_uIbaseDic;
    std::vector<Listed> m_openUIbaseList;
    std::vector<Listed> _tempHideList;
    // Close steps the registry adds to panels may outlive it (ResetInstance): they watch this.
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};
