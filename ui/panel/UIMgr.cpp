/*
 * Keeps panels by name and tracks the shows that have not been closed yet. ShowUI resolves a name,
 * closes or pause-hides what was open, starts the panel's own show and appends an entry to the
 * open list; a close callback, CloseUI or a bulk close takes the entry off again. Entries pair a
 * raw pointer with a lifetime token, which is checked before the panel is called. Closing and
 * hiding run panel hooks that may come back into the registry, so those loops work on an index or
 * a copy.
 */
#include "ui/panel/UIMgr.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "foundation/format/CompositeFormat.h"
#include "platform/engine/Console.h"
#include "platform/engine/TypeName.h"
#include "ui/alter/AlterView.h"
#include "ui/panel/UIPanelName.h"

namespace {
// Function-local, so the list is constructed on first use, even when a static initialiser in
// another source file adds a panel before this file's statics are ready.
std::vector<std::pair<std::string, UIMgr::BuiltInPanel>>& BuiltIns() {
    static std::vector<std::pair<std::string, UIMgr::BuiltInPanel>> panels;
    return panels;
}
}  // namespace

UIMgr::UIMgr() {
    Register(UIPanelName::AlterView, AlterView::Instance());
    for (const auto& [name, panel] : BuiltIns()) Register(name, &panel());
}

// Stores only the function; the panel is first asked for when a registry is constructed, so a
// registry that already exists does not pick up later additions.
void UIMgr::AddBuiltInPanel(std::string_view name, BuiltInPanel panel) {
    if (panel != nullptr) BuiltIns().emplace_back(name, panel);
}

// Find treats a dead panel as absent, so only a live one blocks the name. The entry is added after
// Refer has run, so a lookup of this name from inside Refer finds nothing yet.
void UIMgr::RegisterPanel(std::string_view name, APanelBase* panel,
                          std::shared_ptr<APanelBase> owned) {
    if (panel == nullptr || name.empty()) return;
    if (const APanelBase* existing = Find(name)) {
        engine::Console::Error(format::Format("panel为[{0}]注册为{1}失败，{2}已定义为{3}",
                                              engine::TypeName(typeid(*panel)), name, name,
                                              engine::TypeName(typeid(*existing))));
        return;
    }
    // A dead panel's entry gives its name up.
    std::erase_if(m_uIbaseDic, [name](const Entry& e) { return e.name == name; });
    panel->m_strPanelViewName = std::string(name);
    panel->Refer();
    m_uIbaseDic.push_back(Entry{std::string(name), panel, panel->Lifetime(), std::move(owned)});
}

APanelBase* UIMgr::Find(std::string_view name) const {
    for (const Entry& e : m_uIbaseDic) {
        if (e.name == name) return e.life.expired() ? nullptr : e.panel;
    }
    return nullptr;
}

std::vector<std::string> UIMgr::RegisteredNames() const {
    std::vector<std::string> names;
    for (const Entry& e : m_uIbaseDic) {
        if (!e.life.expired()) names.push_back(e.name);
    }
    return names;
}

std::vector<APanelBase*> UIMgr::OpenList() const {
    std::vector<APanelBase*> list;
    for (const Listed& l : m_openUIbaseList) {
        if (l.Alive()) list.push_back(l.panel);
    }
    return list;
}

std::vector<APanelBase*> UIMgr::TempHideList() const {
    std::vector<APanelBase*> list;
    for (const Listed& l : _tempHideList) {
        if (l.Alive()) list.push_back(l.panel);
    }
    return list;
}

void UIMgr::PruneDead() {
    std::erase_if(m_openUIbaseList, [](const Listed& l) { return !l.Alive(); });
    std::erase_if(_tempHideList, [](const Listed& l) { return !l.Alive(); });
}

bool UIMgr::IsListed(const APanelBase* panel) const {
    return std::any_of(m_openUIbaseList.begin(), m_openUIbaseList.end(),
                       [panel](const Listed& l) { return l.Alive() && l.panel == panel; });
}

// Compares addresses without touching the panel, so a dead entry does no harm. One entry goes per
// call, the oldest: for A, [A, B, A] becomes [B, A].
void UIMgr::RemoveFirstListed(const APanelBase* panel) {
    auto it = std::find_if(m_openUIbaseList.begin(), m_openUIbaseList.end(),
                           [panel](const Listed& l) { return l.panel == panel; });
    if (it != m_openUIbaseList.end()) m_openUIbaseList.erase(it);
}

void UIMgr::ShowUI(std::string_view uibaseName, bool isSaveShow, PanelCallback closeCall,
                   PanelCallback openCall, bool isClearAll) {
    APanelBase* panel = Find(uibaseName);
    if (panel == nullptr) return;
    PruneDead();
    const std::weak_ptr<const int> registry = life_;

    if (!isSaveShow) {
        if (isClearAll && !panel->isFilm) CloseAllUI(false);
        // Each normal show adds one list entry and one step that removes it again at the close.
        PanelCallback withRemoval = [closeCall = std::move(closeCall), registry, this,
                                     panel](APanelBase& closing) {
            if (closeCall) closeCall(closing);
            // The panel can outlive this registry, so `this` is used only while the registry's own
            // token is alive.
            if (!registry.expired()) RemoveFirstListed(panel);
        };
        panel->ShowUI(std::string(uibaseName), std::move(openCall), std::move(withRemoval));
        m_openUIbaseList.push_back(Listed{panel, panel->Lifetime()});
        return;
    }

    // The oldest open non-film panel makes way for the new one. Its token is kept because it may
    // be destroyed before the new panel closes.
    APanelBase* lastBase = GetShowAndNoFilmUI();
    const std::weak_ptr<const void> lastLife =
        lastBase ? lastBase->Lifetime() : std::weak_ptr<const void>{};
    panel->ShowUI(std::string(uibaseName), std::move(openCall), std::move(closeCall));
    if (!IsListed(panel)) m_openUIbaseList.push_back(Listed{panel, panel->Lifetime()});
    if (lastBase != nullptr) {
        lastBase->StartPauseHide();
        panel->OnCloseEvent.Add([lastBase, lastLife](APanelBase&) {
            if (!lastLife.expired()) lastBase->EndPauseHide(false);
        });
    }
}

void UIMgr::CloseUI(std::string_view uibaseName) {
    APanelBase* panel = Find(uibaseName);
    if (panel == nullptr) return;
    panel->CloseUI();
    engine::Console::Log("---->>>CloseUI  uibaseName ***************   " + std::string(uibaseName));
    // A show with isSaveShow adds no removal step to the panel, so its entry is taken off here.
    RemoveFirstListed(panel);
}

template <class Filter>
void UIMgr::CloseAllWhere(Filter filter) {
    PruneDead();
    for (std::size_t i = m_openUIbaseList.size(); i-- > 0;) {
        // A close hook may itself close panels through the registry and shorten the list.
        if (i >= m_openUIbaseList.size()) {
            if (m_openUIbaseList.empty()) break;
            // If closing index 4 of five entries removes four of them, the next index, 3, lies
            // past the single one left and is pulled back to 0.
            i = m_openUIbaseList.size() - 1;
        }
        const Listed entry = m_openUIbaseList[i];
        if (!entry.Alive()) {
            m_openUIbaseList.erase(m_openUIbaseList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        APanelBase* q = entry.panel;
        if (!filter(*q)) continue;
        // With the callbacks emptied first, a bulk close runs neither the caller's close callback
        // nor the step that resumes a hidden panel. The registry's removal step goes too, so the
        // entry is removed explicitly below.
        q->OnCloseEvent.Clear();
        q->CloseUI();
        RemoveFirstListed(q);
    }
}

void UIMgr::CloseAllUI(bool isFilm) {
    CloseAllWhere([isFilm](const APanelBase& q) {
        return q.isFilm == isFilm && !q.m_IsKeepOpen && !q.m_IsAlwaysOpen;
    });
}

void UIMgr::CloseAllUI() {
    CloseAllWhere([](const APanelBase& q) { return !q.m_IsAlwaysOpen; });
}

void UIMgr::CloseAllUI(std::string_view excludeUI) {
    // Copied, since a close hook could change or free the string behind the view. An empty name
    // excludes nothing.
    const std::string exclude(excludeUI);
    CloseAllWhere([&exclude](const APanelBase& q) {
        return !q.m_IsAlwaysOpen && (exclude.empty() || q.Name() != exclude);
    });
}

void UIMgr::SetShowAllOpenUI(bool isOpen) {
    PruneDead();
    if (m_openUIbaseList.empty()) return;
    const std::vector<Listed> snapshot = m_openUIbaseList;
    if (!isOpen) {
        _tempHideList.clear();
        for (const Listed& l : snapshot) {
            if (!l.Alive()) continue;
            APanelBase* p = l.panel;
            // Panels already pause-hidden are not recorded, so one hidden by a save show stays
            // hidden when this group is restored.
            if (p->isFilm || p->m_IsKeepOpen || !p->IsOpen()) continue;
            p->StartPauseHide();
            _tempHideList.push_back(l);
        }
        return;
    }
    for (const Listed& l : snapshot) {
        if (!l.Alive()) continue;
        APanelBase* p = l.panel;
        auto recorded = std::find_if(_tempHideList.begin(), _tempHideList.end(),
                                     [p](const Listed& t) { return t.panel == p; });
        if (recorded == _tempHideList.end() || p->isFilm || !p->m_IsKeepOpen) continue;
        p->EndPauseHide(false);
        _tempHideList.erase(recorded);
    }
}

APanelBase* UIMgr::GetShowAndNoFilmUI() const {
    for (const Listed& l : m_openUIbaseList) {
        if (!l.Alive()) continue;
        const APanelBase* p = l.panel;
        if (!p->isFilm && !p->m_IsKeepOpen && p->IsOpen()) return l.panel;
    }
    return nullptr;
}

APanelBase* UIMgr::GetUI(std::string_view uibaseName) const {
    APanelBase* panel = Find(uibaseName);
    return panel != nullptr && panel->IsHasBeenOpened() ? panel : nullptr;
}

// Matches the view object's name, not the registered one, and searches only the open list.
APanelBase* UIMgr::Get(std::string_view uibaseName) const {
    for (const Listed& l : m_openUIbaseList) {
        if (!l.Alive()) continue;
        const engine::SceneObject* view = l.panel->m_viewObj.Get();
        if (view != nullptr && view->Name() == uibaseName) return l.panel;
    }
    return nullptr;
}

bool UIMgr::IsOpen(std::string_view planeName) const {
    if (planeName.empty()) return false;
    const APanelBase* panel = Find(planeName);
    return panel != nullptr && panel->IsOpen();
}

void UIMgr::Clear(std::string_view uibaseName) {
    if (APanelBase* panel = Find(uibaseName)) panel->Clear();
}

// Unlike CloseAndDestoryUI, this also gives up the registration, and does so before Destroy runs.
// A panel without a view is left registered, because GetUI returns null for it.
void UIMgr::DestroyUI(std::string_view uibaseName) {
    APanelBase* panel = GetUI(uibaseName);
    if (panel == nullptr) return;
    std::shared_ptr<APanelBase> keep;  // an owned panel lives until its Destroy has run
    auto it = std::find_if(m_uIbaseDic.begin(), m_uIbaseDic.end(),
                           [uibaseName](const Entry& e) { return e.name == uibaseName; });
    if (it != m_uIbaseDic.end()) {
        keep = it->owned;
        m_uIbaseDic.erase(it);
    }
    panel->Destroy();
}

void UIMgr::CloseAndDestoryUI(std::string_view uibaseName) {
    APanelBase* panel = GetUI(uibaseName);
    if (panel == nullptr) return;
    panel->CloseUI();
    panel->Destroy();
}

// Walks copied names and looks each one up again, so a panel that goes away meanwhile is skipped.
// Registrations stay, so the panels can be shown again.
void UIMgr::DestoryAll() {
    const std::vector<std::string> names = RegisteredNames();
    for (auto it = names.rbegin(); it != names.rend(); ++it) CloseAndDestoryUI(*it);
}
