#pragma once

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/panel/APanelBase.h"

namespace paneltest {

// A panel that writes each hook it runs into a shared journal, as "<name>.<Hook>".
class ProbePanel : public APanelBase {
public:
    ProbePanel(std::string label, std::vector<std::string>& journal, bool film = false)
        : label_(std::move(label)), journal_(journal) {
        isFilm = film;
    }

    int inits = 0;
    std::any lastData;
    std::function<void()> onInit;  // runs inside Init, e.g. to throw

    void Refer() override { Note("Refer"); }
    void Init() override {
        ++inits;
        Note("Init");
        if (onInit) onInit();
    }
    void Refresh() override {
        Note("Refresh");
        APanelBase::Refresh();
    }
    void Refresh(const std::any& data) override {
        lastData = data;
        Note("RefreshData");
    }
    void ResetUI() override { Note("ResetUI"); }
    void AddEventListener() override {
        Note(std::string("AddEventListener:") + (IsOpen() ? "open" : "closed"));
    }
    void RemoveEventListener() override { Note("RemoveEventListener"); }
    void Clear() override { Note("Clear"); }

    // An open or close callback that notes its tag.
    PanelCallback Callback(std::string tag) {
        return [this, tag = std::move(tag)](APanelBase& panel) {
            Note(tag + (&panel == this ? "" : ":wrong panel"));
        };
    }

private:
    void Note(const std::string& what) { journal_.push_back(label_ + "." + what); }

    std::string label_;
    std::vector<std::string>& journal_;
};

}  // namespace paneltest
