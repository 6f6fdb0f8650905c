/*
 * Holds the nested records of one event report and converts them to and from JSON. OceanTrackData
 * is the root; its context holds the ad and device records, and converting the root runs the
 * converters of the nested ones in turn. The converters are templates over the JSON type, so this
 * header needs no JSON include.
 */
#pragma once

#include <cstdint>
#include <string>

// The records of a conversion-tracking event report, written to JSON under their field names in
// declaration order (with nlohmann::ordered_json; a plain nlohmann::json sorts the keys). Reading
// takes every field as required, so a report that lacks one is refused rather than half-filled.
namespace boot_webgame::detail {

struct OceanTrackAdData {
    std::string callback;
    std::int32_t match_type = 0;

    // A friend defined inside the struct is found by argument-dependent lookup, which is how the
    // JSON library reaches it.
    template <class Json>
    friend void to_json(Json& j, const OceanTrackAdData& v) {
        // Starting from a new object drops whatever j held, so no stale keys remain.
        j = Json::object();
        j["callback"] = v.callback;
        j["match_type"] = v.match_type;
    }
    // at() throws on a missing key and get_to on a wrong type, such as match_type given as a
    // string. Fields are assigned in turn, so callback is already overwritten when match_type
    // fails; extra keys are ignored.
    template <class Json>
    friend void from_json(const Json& j, OceanTrackAdData& v) {
        j.at("callback").get_to(v.callback);
        j.at("match_type").get_to(v.match_type);
    }
    friend bool operator==(const OceanTrackAdData&, const OceanTrackAdData&) = default;
};

struct OceanTrackDeviceData {
    std::string platform;
    std::string idfv;

    template <class Json>
    friend void to_json(Json& j, const OceanTrackDeviceData& v) {
        j = Json::object();
        j["platform"] = v.platform;
        j["idfv"] = v.idfv;
    }
    template <class Json>
    friend void from_json(const Json& j, OceanTrackDeviceData& v) {
        j.at("platform").get_to(v.platform);
        j.at("idfv").get_to(v.idfv);
    }
    friend bool operator==(const OceanTrackDeviceData&, const OceanTrackDeviceData&) = default;
};

struct OceanTrackContextData {
    OceanTrackAdData ad;
    OceanTrackDeviceData device;

    template <class Json>
    friend void to_json(Json& j, const OceanTrackContextData& v) {
        j = Json::object();
        // Assigning a record calls its own to_json, giving a nested object under "ad".
        j["ad"] = v.ad;
        j["device"] = v.device;
    }
    template <class Json>
    friend void from_json(const Json& j, OceanTrackContextData& v) {
        j.at("ad").get_to(v.ad);
        j.at("device").get_to(v.device);
    }
    friend bool operator==(const OceanTrackContextData&, const OceanTrackContextData&) = default;
};

struct OceanTrackData {
    std::string event_type;
    std::uint64_t timestamp = 0;
    OceanTrackContextData context;

    // A default record gives
    // {"event_type":"","timestamp":0,"context":{"ad":{"callback":"","match_type":0},"device":{"platform":"","idfv":""}}}
    // with an ordered JSON type.
    template <class Json>
    friend void to_json(Json& j, const OceanTrackData& v) {
        j = Json::object();
        j["event_type"] = v.event_type;
        j["timestamp"] = v.timestamp;
        j["context"] = v.context;
    }
    template <class Json>
    friend void from_json(const Json& j, OceanTrackData& v) {
        j.at("event_type").get_to(v.event_type);
        j.at("timestamp").get_to(v.timestamp);
        j.at("context").get_to(v.context);
    }
    friend bool operator==(const OceanTrackData&, const OceanTrackData&) = default;
};

}  // namespace boot_webgame::detail
