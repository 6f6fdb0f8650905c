/*
 * Holds the scanner of canonical manifest text to two promises: it reads back what
 * WriteManifestJson wrote, and what it accepts means the same to a general JSON parser. One helper
 * builds the manifest that the tests write out, the other reads text independently through
 * nlohmann::json. The tests then alter the written text by spacing, an escape, a byte or a number
 * and look at whether the scanner still answers. An empty result is a refusal, not an error.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/packages/format/CanonicalScan.h"
#include "platform/packages/format/ManifestJson.h"

namespace packages {
namespace {

// Picked for its edge values: the largest 32-bit crc, a size and crc of 0, both booleans, an empty
// and a two-name dependency list, and a three-byte UTF-8 character. The dependency "c" names no
// bundle, yet the scan is expected to return it, so the scan judges form and not references.
Manifest Small() {
    Manifest m;
    m.package = "Main";
    m.version = "1.0";
    const std::string hash(64, 'c');
    m.bundles = {
        BundleEntry{"ui", BundleFileName("ui", hash), 10, 4294967295u, hash, true, {"b", "c"}},
        BundleEntry{"b", BundleFileName("b", hash), 0, 0, hash, false, {}}};
    m.assets = {AssetEntry{"A/\xE4\xB8\xAD", "ViewTemplate", "ui", "A/x.json"}};
    return m;
}

// The manifest a general JSON parser makes of `json`, field by field; nothing when the text is
// not JSON or not of the manifest's shape.
std::optional<Manifest> ByDocument(const std::string& json) {
    try {
        const auto j = nlohmann::json::parse(json);
        // The size test refuses extra top-level keys; a missing key makes at() throw and ends in
        // the catch below.
        if (j.size() != 5 || j.at("format").get<int>() != 1) return std::nullopt;
        Manifest m;
        m.package = j.at("package").get<std::string>();
        m.version = j.at("version").get<std::string>();
        for (const auto& b : j.at("bundles"))
            m.bundles.push_back({b.at("name"), b.at("file"), b.at("size").get<std::int64_t>(),
                                 b.at("crc").get<std::uint32_t>(), b.at("sha256"),
                                 b.at("encrypted").get<bool>(),
                                 b.at("dependencies").get<std::vector<std::string>>()});
        for (const auto& a : j.at("assets"))
            m.assets.push_back({a.at("location"), a.at("type"), a.at("bundle"), a.at("file")});
        return m;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(CanonicalScan, ReadsTheCanonicalFormAndNothingElse) {
    const std::string text = WriteManifestJson(Small());
    EXPECT_EQ(ScanCanonicalManifest(text), Small());
    // Dumping adds line breaks and also sorts the keys by name, so the same data is no longer in
    // canonical form.
    EXPECT_FALSE(ScanCanonicalManifest(nlohmann::json::parse(text).dump(1)));
    EXPECT_FALSE(ScanCanonicalManifest(text + " "));
    EXPECT_FALSE(ScanCanonicalManifest(""));

    Manifest escaped = Small();
    // The writer has to escape these quotes. The result is valid JSON, but the scanner leaves
    // escapes to the general reader.
    escaped.assets[0].location = "A/\"q\"";
    EXPECT_FALSE(ScanCanonicalManifest(WriteManifestJson(escaped)));
    Manifest empty = Small();
    empty.bundles.clear();
    empty.assets.clear();
    EXPECT_EQ(ScanCanonicalManifest(WriteManifestJson(empty)), empty);
}

// Every one-byte change of a canonical manifest: what the fast path accepts must be JSON that a
// general parser reads to the same manifest. Whatever it refuses goes to the general reader.
TEST(CanonicalScan, AcceptsOnlyWhatAGeneralParserReadsTheSame) {
    const std::string text = WriteManifestJson(Small());
    const std::string replacements =
        std::string("\"\\0-9 x}],:{[e.\x01\x7F") + "\xC3\xA4\xE4\xED\xF4\xFF\x80";
    int accepted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first variant drops byte i and the others overwrite it. A replacement equal to the
        // old byte leaves the text unchanged, so some variants must be accepted.
        std::vector<std::string> variants = {text.substr(0, i) + text.substr(i + 1)};
        for (const char c : replacements) {
            std::string v = text;
            v[i] = c;
            variants.push_back(v);
        }
        for (const std::string& v : variants) {
            const auto fast = ScanCanonicalManifest(v);
            if (!fast) continue;
            ++accepted;
            EXPECT_EQ(fast, ByDocument(v)) << v;
            EXPECT_LE(fast->bundles.size() > 0 ? fast->bundles[0].size : 0, std::int64_t{1} << 40);
        }
    }
    EXPECT_GT(accepted, 0);
}

TEST(CanonicalScan, RangesAndNumberFormsOutsideTheFieldsGoToTheGeneralReader) {
    const std::string text = WriteManifestJson(Small());
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string v = text;
        v.replace(v.find(from), from.size(), to);
        return v;
    };
    // 1099511627777 is 2^40 + 1 and 4294967296 is 2^32, each one past its field's largest value.
    for (const std::string& v :
         {with("\"size\":10", "\"size\":010"), with("\"size\":10", "\"size\":-1"),
          with("\"size\":10", "\"size\":1099511627777"),
          with("\"crc\":4294967295", "\"crc\":4294967296"), with("\"size\":10", "\"size\":1e1"),
          with("\"format\":1", "\"format\":2")}) {
        EXPECT_FALSE(ScanCanonicalManifest(v)) << v;
        EXPECT_THROW(ReadManifestJson(v, "m"), PackageFormatError) << v;
    }
}

}  // namespace
}  // namespace packages
