/*
 * Turns a JSON library description into a normalised struct, compares it with the application's
 * table, and writes the same format back out. Parsing yields nothing for malformed input, while
 * comparison tells the reasons for refusal apart. Fingerprints are compared in lower case: the
 * parser folds the described one and the comparison folds the carried one. No state is kept, so
 * repeated registrations are for the caller to detect.
 */
#include "platform/hotupdate/LibraryMetadata.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonLimits.h"

namespace hotupdate {

namespace {

// Whole bytes only: "a1" passes, while "a1f" and an empty text fail.
bool IsHex(std::string_view text) {
    return !text.empty() && text.size() % 2 == 0 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string Lower(std::string text) {
    // tolower is undefined for most negative values, which a plain char can hold, hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsKnownKey(std::string_view key) {
    return key == "format" || key == "library" || key == "version" || key == "abi";
}

}  // namespace

std::string_view MetadataModeName(MetadataMode mode) {
    switch (mode) {
        case MetadataMode::Consistent:
            return "Consistent";
        case MetadataMode::SuperSet:
            return "SuperSet";
    }
    return "Unknown";
}

std::string_view MetadataResultName(MetadataResult result) {
    switch (result) {
        case MetadataResult::Ok:
            return "Ok";
        case MetadataResult::AlreadyRegistered:
            return "AlreadyRegistered";
        case MetadataResult::BadFormat:
            return "BadFormat";
        case MetadataResult::UnknownLibrary:
            return "UnknownLibrary";
        case MetadataResult::VersionMismatch:
            return "VersionMismatch";
        case MetadataResult::FingerprintMismatch:
            return "FingerprintMismatch";
    }
    return "Unknown";
}

std::optional<LibraryDescription> ParseLibraryDescription(std::span<const std::uint8_t> bytes,
                                                          MetadataMode mode) {
    // Outside bytes: read under the nesting bound every reader of outside JSON keeps.
    engine::JsonReadProblem problem;
    const std::optional<nlohmann::json> read =
        engine::ReadJsonText({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, problem);
    if (!read || !read->is_object()) return std::nullopt;
    const nlohmann::json& doc = *read;
    const auto format = doc.find("format");
    // A format written as 1.0 or "1" fails the integer test before its value is read.
    if (format == doc.end() || !format->is_number_integer() ||
        format->get<std::int64_t>() != kMetadataFormat)
        return std::nullopt;
    // A missing key and a value that is not a string both come back as none.
    const auto text = [&doc](const char* key) -> std::optional<std::string> {
        const auto it = doc.find(key);
        if (it == doc.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    std::optional<std::string> library = text("library");
    std::optional<std::string> version = text("version");
    std::optional<std::string> abi = text("abi");
    if (!library || library->empty() || !version || version->empty() || !abi || !IsHex(*abi))
        return std::nullopt;
    // An extra key such as "notes" makes the document malformed here; SuperSet skips this loop.
    if (mode == MetadataMode::Consistent) {
        for (const auto& item : doc.items())
            if (!IsKnownKey(item.key())) return std::nullopt;
    }
    return LibraryDescription{std::move(*library), std::move(*version), Lower(std::move(*abi))};
}

std::string WriteLibraryDescription(const CarriedLibrary& library) {
    // ordered_json keeps insertion order, where plain json would sort the keys and put "abi"
    // first.
    nlohmann::ordered_json doc;
    doc["format"] = kMetadataFormat;
    doc["library"] = library.name;
    doc["version"] = library.version;
    doc["abi"] = library.abi;
    return doc.dump();
}

MetadataResult CompareWithCarried(const LibraryDescription& description, MetadataMode mode) {
    const CarriedLibrary* carried = FindCarriedLibrary(description.library);
    // Without a carried library there is no version or fingerprint to compare, so the mode alone
    // decides.
    if (carried == nullptr)
        return mode == MetadataMode::SuperSet ? MetadataResult::Ok : MetadataResult::UnknownLibrary;
    // Versions are compared as text, so "1.0" does not match "1.0.0".
    if (description.version != carried->version) return MetadataResult::VersionMismatch;
    if (description.abi != Lower(std::string(carried->abi)))
        return MetadataResult::FingerprintMismatch;
    return MetadataResult::Ok;
}

}  // namespace hotupdate
