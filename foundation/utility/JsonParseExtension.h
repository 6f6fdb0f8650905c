#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/TextAsset.h"
#include "platform/net/WebRequest.h"

// Parses JSON texts into value types that have a from_json.
//
// A none or empty text gives T{}: a none asset or request, or a request that has received no text
// (not sent, still running, or downloading to a file). Whatever text a request did receive is
// parsed, an HTTP error answer's body included: callers check the result first. Anything else goes
// to the JSON reader, and its errors reach the caller: nlohmann::json::parse_error for a text that
// is not JSON, nlohmann::json::type_error or out_of_range when the JSON does not fit T. `parser` is
// passed through to the reader (an empty callback reads the whole text as it stands).
class JsonParseExtension {
public:
    using Parser = nlohmann::json::parser_callback_t;

    JsonParseExtension() = delete;

    template <class T>
    static T ParseJson(std::string_view text, const Parser& parser = nullptr) {
        if (text.empty()) return T{};
        return nlohmann::json::parse(text.begin(), text.end(), parser).template get<T>();
    }

    template <class T>
    static T ParseJson(const char* text, const Parser& parser = nullptr) {
        if (text == nullptr) return T{};
        return ParseJson<T>(std::string_view(text), parser);
    }

    // A none asset is a none text.
    template <class T>
    static T ParseJson(const engine::TextAsset* asset, const Parser& parser = nullptr) {
        if (asset == nullptr) return T{};
        return ParseJson<T>(std::string_view(asset->Text()), parser);
    }
    template <class T>
    static T ParseJson(const engine::TextAsset& asset, const Parser& parser = nullptr) {
        return ParseJson<T>(&asset, parser);
    }

    // The text that a web request received.
    template <class T>
    static T ParseJson(const net::WebRequest* handler, const Parser& parser = nullptr) {
        if (handler == nullptr) return T{};
        return ParseJson<T>(handler->Text(), parser);
    }
    template <class T>
    static T ParseJson(const net::WebRequest& handler, const Parser& parser = nullptr) {
        return ParseJson<T>(&handler, parser);
    }
};
