#pragma once

#include <string_view>

// Validation patterns shared by the UI and the hot-update code, in the common backtracking syntax.
struct RegexConst {
    // A letter directly followed by a digit, anywhere.
    static constexpr std::string_view password = R"re([A-Za-z]+[0-9])re";
    // ASCII digits only.
    static constexpr std::string_view number = R"re(^[0-9]*$)re";
    // 6 to 18 digits.
    static constexpr std::string_view pwdLen = R"re(^\d{6,18}$)re";
    // 11 digits beginning with 1.
    static constexpr std::string_view phone = R"re(^1[0-9]{10}$)re";
    // Dotted word parts, an at sign, at least two dotted word parts.
    static constexpr std::string_view email = R"re(^[\w-]+(\.[\w-]+)*@[\w-]+(\.[\w-]+)+$)re";
    // A JSON string, literal, number, or a non-empty array or object of those (one level deep, with
    // nested brackets matched lazily). Its anchors bind only to its first and last alternatives, so
    // RegexExtension::IsJson anchors the whole pattern itself.
    static constexpr std::string_view json =
        R"json(^(?:".*?")|(?:true|false|null)|(?:[+-]?(\d+(?:\.?\d*)?|\d*(?:\.\d*))(?:[eE][+-]?\d+)?)|(?:(?:\s*\[\s*(?:(?:(?:".*?")|(?:true|false|null)|(?:[+-]?(\d+(?:\.?\d*)?|\d*(?:\.\d*))(?:[eE][+-]?\d+)?)|(?<json1>(?:\[.*?\])|(?:\{.*?\})))\s*,\s*)*(?:(?:".*?")|(?:true|false|null)|(?:[+-]?(\d+(?:\.?\d*)?|\d*(?:\.\d*))(?:[eE][+-]?\d+)?)|(?<json2>(?:\[.*?\])|(?:\{.*?\})))\s*\]\s*)|(?:\s*\{\s*(?:".*?"\s*:\s*(?:(?:".*?")|(?:true|false|null)|(?:[+-]?(\d+(?:\.?\d*)?|\d*(?:\.\d*))(?:[eE][+-]?\d+)?)|(?<json3>(?:\[.*?\])|(?:\{.*?\})))\s*,\s*)*(?:".*?"\s*:\s*(?:(?:".*?")|(?:true|false|null)|(?:[+-]?(\d+(?:\.?\d*)?|\d*(?:\.\d*))(?:[eE][+-]?\d+)?)|(?<json4>(?:\[.*?\])|(?:\{.*?\}))))\s*\}\s*))$)json";
};
