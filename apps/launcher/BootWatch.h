#pragma once

#include <functional>
#include <optional>

namespace launcher {

// What the launcher knows of the boot sequence: whether it has handed over to the hot-update code,
// and whether it has ended without doing so while nothing can start it again.
class BootWatch {
public:
    enum class End {
        HandedOver,  // the hot-update entry object was made
        Ended,       // a step ended the sequence after telling the user or the log
        Failed,      // a step raised an error (the console has it)
    };

    // `isRunning` answers whether a sequence is running now (a retry may have started one after
    // an earlier end); empty: none ever runs again once one has ended.
    explicit BootWatch(std::function<bool()> isRunning = {});

    // Called at the end of every sequence that ran.
    void SequenceEnded(End end);

    bool HandedOver() const { return handedOver_; }
    // The last sequence ended without the hand-over, none has handed over, and none runs now.
    bool EndedEarly() const;
    std::optional<End> LastEnd() const { return last_; }

private:
    std::function<bool()> isRunning_;
    std::optional<End> last_;
    bool handedOver_ = false;
};

}  // namespace launcher
