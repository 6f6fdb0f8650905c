/*
 * Checks how OceanTrackData converts to and from JSON: exact text when written, equality after a
 * round trip, and refusal of incomplete input. The comparisons are on whole strings, so renaming
 * or reordering a field of the record breaks them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "boot/webgame/WebGameInitor.h"

namespace {

using Data = WebGameInitor::OceanTrackData;

Data Sample() {
    Data d;
    d.event_type = "active_register";
    // This is 2^64 - 1, which a signed 64-bit integer cannot hold and a double would round to
    // 2^64.
    d.timestamp = 18446744073709551615ull;  // the whole unsigned range survives
    d.context.ad.callback = "cb=1&x=\"y\"";
    d.context.ad.match_type = -3;
    d.context.device.platform = "android";
    d.context.device.idfv = "设备-01";
    return d;
}

TEST(OceanTrackRecords, WrittenUnderFieldNamesInDeclarationOrder) {
    // ordered_json keeps insertion order, whereas plain json sorts its keys and would put
    // "context" before "event_type".
    const nlohmann::ordered_json j = Sample();
    EXPECT_EQ(j.dump(), R"({"event_type":"active_register","timestamp":18446744073709551615,)"
                        R"("context":{"ad":{"callback":"cb=1&x=\"y\"","match_type":-3},)"
                        R"("device":{"platform":"android","idfv":"设备-01"}}})");
}

TEST(OceanTrackRecords, DefaultsAndRoundTrip) {
    const nlohmann::ordered_json empty = Data{};
    EXPECT_EQ(empty.dump(),
              R"({"event_type":"","timestamp":0,"context":{"ad":{"callback":"","match_type":0},)"
              R"("device":{"platform":"","idfv":""}}})");
    EXPECT_EQ(nlohmann::json(Sample()).get<Data>(), Sample());
    EXPECT_EQ(nlohmann::ordered_json::parse(nlohmann::ordered_json(Sample()).dump()).get<Data>(),
              Sample());
}

TEST(OceanTrackRecords, ReadingRefusesMissingOrMistypedFields) {
    // Each text has one fault: no event_type, timestamp as a string, no match_type, no device.
    // Missing fields are not filled with defaults, even inside nested records.
    const std::vector<std::string> bad = {
        R"({"timestamp":1,"context":{"ad":{"callback":"","match_type":0},"device":{"platform":"","idfv":""}}})",
        R"({"event_type":"e","timestamp":"1","context":{"ad":{"callback":"","match_type":0},"device":{"platform":"","idfv":""}}})",
        R"({"event_type":"e","timestamp":1,"context":{"ad":{"callback":""},"device":{"platform":"","idfv":""}}})",
        R"({"event_type":"e","timestamp":1,"context":{"ad":{"callback":"","match_type":0}}})",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(nlohmann::json::parse(text).get<Data>(), nlohmann::json::exception);
    }
}

}  // namespace
