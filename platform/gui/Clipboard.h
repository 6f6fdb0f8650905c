#pragma once

#include <string>
#include <string_view>

namespace engine {

// The system clipboard as the GUI sees it. A launcher with a display puts the window system's
// behind it; without one (a phone build under test, a server) the text stays in memory.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
};

class MemoryClipboard final : public Clipboard {
public:
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override { text_ = text; }

private:
    std::string text_;
};

}  // namespace engine
