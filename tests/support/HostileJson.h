#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Exceptions.h"

namespace testsupport {

// `{"<field>": [[[ ... ]]]}` nested `levels` deep, parsed without building it recursively.
inline nlohmann::json DeeplyNested(const std::string& field, int levels = 50000) {
    return nlohmann::json::parse("{\"" + field + "\": " + std::string(levels, '[') +
                                 std::string(levels, ']') + "}");
}

// `{"<field>": [0, 1, ..., count - 1]}`: a bad value far longer than an error line should be.
inline nlohmann::json LongList(const std::string& field, int count = 5000) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) list.push_back(i);
    return nlohmann::json::object({{field, list}});
}

// The text of the engine::FormatError that `read` raises; a test failure (and "") when it accepts.
template <class Read>
std::string FormatErrorOf(const Read& read) {
    try {
        read();
    } catch (const engine::FormatError& error) {
        return error.what();
    }
    ADD_FAILURE() << "accepted";
    return "";
}

}  // namespace testsupport
