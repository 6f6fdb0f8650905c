#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

// A named blob of text (or bytes) loaded from resources or packages. Text and bytes are the same
// content: bytes are the text's UTF-8 encoding.
class TextAsset : public Object {
public:
    TextAsset(std::string name, std::string text)
        : Object(std::move(name)), text_(std::move(text)) {}
    TextAsset(std::string name, const std::vector<std::byte>& bytes)
        : Object(std::move(name)),
          text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

    const std::string& Text() const { return text_; }
    std::vector<std::byte> Bytes() const {
        const auto* p = reinterpret_cast<const std::byte*>(text_.data());
        return {p, p + text_.size()};
    }
    std::size_t Size() const { return text_.size(); }

private:
    std::string text_;
};

}  // namespace engine
