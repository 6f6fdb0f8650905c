#pragma once

#include <functional>
#include <utility>
#include <vector>

class APanelBase;

// The open and close callbacks of a panel. Each receives the panel. Running the list calls them in
// the order added; a callback that throws ends the run there and the exception goes on to whoever
// ran the list, with the list left as it was (so nothing is lost that a caller may want to retry).
class PanelCallbackList {
public:
    using Callback = std::function<void(APanelBase&)>;

    // An empty callback adds nothing.
    void Add(Callback callback) {
        if (callback) callbacks_.push_back(std::move(callback));
    }
    void Clear() { callbacks_.clear(); }
    bool Empty() const { return callbacks_.empty(); }
    std::size_t Size() const { return callbacks_.size(); }

    // Runs a snapshot: callbacks added meanwhile wait for the next run.
    void Run(APanelBase& panel) const {
        const std::vector<Callback> snapshot = callbacks_;
        for (const Callback& callback : snapshot) callback(panel);
    }

private:
    std::vector<Callback> callbacks_;
};
