/*
 * Turns a manifest into compact JSON and reads it back as a checked Manifest. Reading first tries
 * ScanCanonicalManifest; when that yields nothing, the parser feeds its events to a
 * ManifestReader, which tracks its place in the document as a level and fills in the newest entry.
 * Results of both routes then pass through Check, which tests what single fields cannot show:
 * names, hashes, references between entries, dependency cycles and duplicates. Failures in the
 * reader and in Check surface as PackageFormatError with the source name in front.
 */
#include "platform/packages/format/ManifestJson.h"

#include <cstdio>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/packages/format/CanonicalScan.h"
#include "platform/packages/format/PathRules.h"

namespace packages {
namespace {

// A valid manifest nests only four deep: the root object, the bundles array, a bundle and its
// dependencies array.
constexpr int kMaxDepth = 64;
// The largest bundle size accepted, 2^40 bytes, with the limit itself still allowed.
constexpr std::int64_t kMaxSize = std::int64_t{1} << 40;

// Builds the manifest straight from the parser's events: no document tree, and every field is
// checked for its type where it arrives, so the message can say exactly where the fault is.
class ManifestReader {
public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    // Keeps only a view of the source name, so the caller's text must outlive the reader.
    explicit ManifestReader(std::string_view source) : source_(source) {}

    // Call once, after parsing: the manifest is moved out. Level::End is reached only when the
    // root object closes with all its fields seen.
    Manifest Take() {
        if (level_ != Level::End) Fail("the manifest is incomplete");
        return std::move(manifest_);
    }

    bool null() { return Scalar(Kind::Null, {}); }
    bool boolean(bool value) { return Scalar(Kind::Bool, Value{.flag = value}); }
    bool number_integer(number_integer_t value) {
        return Scalar(Kind::Integer, Value{.integer = value});
    }
    // The parser reports whole numbers without a minus sign here. One above the int64 range is
    // clamped to the maximum, which the format, size and crc checks all refuse; a plain cast would
    // turn 2^64-1 into -1.
    bool number_unsigned(number_unsigned_t value) {
        if (value > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return Scalar(Kind::Integer,
                          Value{.integer = std::numeric_limits<std::int64_t>::max()});
        return Scalar(Kind::Integer, Value{.integer = static_cast<std::int64_t>(value)});
    }
    // A number written with a fraction or exponent, such as 1.0 or 1e3, arrives here and is
    // refused even where its value is whole.
    bool number_float(number_float_t, const string_t&) { return Scalar(Kind::Float, {}); }
    // Passes the parser's own string by pointer so that Text or the dependency list can move from
    // it instead of copying.
    bool string(string_t& value) { return Scalar(Kind::String, Value{.text = &value}); }
    bool binary(binary_t&) { return Scalar(Kind::Other, {}); }

    // The level alone decides what an opening brace means. The new entry is appended before its
    // fields arrive, because the value handlers write to back().
    bool start_object(std::size_t) {
        Deeper();
        switch (level_) {
            case Level::Start:
                level_ = Level::Root;
                return true;
            case Level::Bundles:
                level_ = Level::Bundle;
                manifest_.bundles.emplace_back();
                // Bundles and assets share this mask, which works because neither can be nested in
                // the other; it must be cleared for each new entry.
                itemSeen_ = 0;
                return true;
            case Level::Assets:
                level_ = Level::Asset;
                manifest_.assets.emplace_back();
                itemSeen_ = 0;
                return true;
            default:
                Mistyped();
        }
    }

    // Missing fields are checked before the level changes, since Here() needs the old level to
    // give the index of the entry that is closing.
    bool end_object() {
        --depth_;
        switch (level_) {
            case Level::Root:
                RequireAll(kRootFields, rootSeen_, "the manifest");
                level_ = Level::End;
                return true;
            case Level::Bundle:
                RequireAll(kBundleFields, itemSeen_, Here());
                level_ = Level::Bundles;
                return true;
            case Level::Asset:
                RequireAll(kAssetFields, itemSeen_, Here());
                level_ = Level::Assets;
                return true;
            default:
                Fail("unexpected end of an object");
        }
    }

    // An array is accepted only under the three keys that call for one. An array inside
    // dependencies also ends in Mistyped, as no branch matches that level.
    bool start_array(std::size_t) {
        Deeper();
        if (level_ == Level::Root && key_ == "bundles") {
            level_ = Level::Bundles;
            return true;
        }
        if (level_ == Level::Root && key_ == "assets") {
            level_ = Level::Assets;
            return true;
        }
        if (level_ == Level::Bundle && key_ == "dependencies") {
            level_ = Level::Dependencies;
            return true;
        }
        Mistyped();
    }

    bool end_array() {
        --depth_;
        switch (level_) {
            case Level::Bundles:
            case Level::Assets:
                level_ = Level::Root;
                return true;
            case Level::Dependencies:
                level_ = Level::Bundle;
                return true;
            default:
                Fail("unexpected end of an array");
        }
    }

    // Must run before each field's value: it sets field_ and key_, which route the value and word
    // the error. Levels other than Root and Bundle use the asset table, since the only other level
    // inside an object is Asset.
    bool key(string_t& name) {
        const Field* fields = level_ == Level::Root     ? kRootFields
                              : level_ == Level::Bundle ? kBundleFields
                                                        : kAssetFields;
        unsigned& seen = level_ == Level::Root ? rootSeen_ : itemSeen_;
        for (int i = 0; fields[i].name != nullptr; ++i) {
            if (name != fields[i].name) continue;
            // Bit i stands for the field at position i in its table. In a bundle, "size" is
            // position 2, so it sets bit value 4, and a second "size" finds that bit already set.
            if (seen & (1u << i)) Fail(Here() + ": field '" + name + "' appears twice");
            seen |= 1u << i;
            field_ = &fields[i];
            // Points at the table's constant text, not at the parser's string, so key_ stays valid
            // through later events.
            key_ = fields[i].name;
            return true;
        }
        Fail(Here() + ": unknown field " + Quoted(name));
    }

    // Throws rather than returning false, so a syntax error leaves sax_parse as an exception and
    // its return value need not be checked.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        Fail(std::string("not valid JSON: ") + error.what());
    }

private:
    // Start and End lie outside the root object; the plural levels are inside an array and the
    // singular ones inside one of its objects.
    enum class Level { Start, Root, Bundles, Bundle, Dependencies, Assets, Asset, End };
    enum class Kind { Null, Bool, Integer, Float, String, Other };
    // Only the member that matches the accompanying Kind holds anything; text is null unless the
    // kind is String and is meant for use within the current event.
    struct Value {
        bool flag = false;
        std::int64_t integer = 0;
        std::string* text = nullptr;
    };
    struct Field {
        const char* name;
        const char* expected;  // for messages
    };
    // In these tables a field's position is its bit in the seen mask, and the null name ends the
    // loops. Order in the JSON does not matter. A new field also needs a branch in the matching
    // value handler, and a table must not outgrow the bits of an unsigned.
    static constexpr Field kRootFields[] = {{"format", "a whole number"},
                                            {"package", "text"},
                                            {"version", "text"},
                                            {"bundles", "an array of objects"},
                                            {"assets", "an array of objects"},
                                            {nullptr, nullptr}};
    static constexpr Field kBundleFields[] = {{"name", "text"},
                                              {"file", "text"},
                                              {"size", "a whole number"},
                                              {"crc", "a whole number"},
                                              {"sha256", "text"},
                                              {"encrypted", "true or false"},
                                              {"dependencies", "an array of bundle names"},
                                              {nullptr, nullptr}};
    static constexpr Field kAssetFields[] = {{"location", "text"},
                                             {"type", "text"},
                                             {"bundle", "text"},
                                             {"file", "text"},
                                             {nullptr, nullptr}};

    bool Scalar(Kind kind, Value value) {
        switch (level_) {
            case Level::Root:
                RootValue(kind, value);
                return true;
            case Level::Bundle:
                BundleValue(kind, value);
                return true;
            case Level::Asset:
                AssetValue(kind, value);
                return true;
            case Level::Dependencies:
                // No key event comes between array elements, so field_ still describes
                // "dependencies" and the message names that field.
                if (kind != Kind::String) Mistyped();
                manifest_.bundles.back().dependencies.push_back(std::move(*value.text));
                return true;
            // A bare value where an entry should start; Here() gives the index the entry would
            // have had.
            case Level::Bundles:
            case Level::Assets:
                Fail(Here() + " must be an object");
            default:
                Fail("the manifest is not a JSON object");
        }
    }

    void RootValue(Kind kind, Value value) {
        if (key_ == std::string_view("format")) {
            const std::int64_t format = Integer(kind, value);
            // Checked on arrival, so when format comes first, as WriteManifestJson puts it,
            // another format is reported as such before any unknown field of that format can be.
            if (format != kManifestFormat)
                Fail("format " + std::to_string(format) + " is not supported (expected " +
                     std::to_string(kManifestFormat) + ")");
        } else if (key_ == std::string_view("package")) {
            manifest_.package = Text(kind, value);
        } else if (key_ == std::string_view("version")) {
            manifest_.version = Text(kind, value);
        } else {
            // Reached when "bundles" or "assets" has a plain value, such as null, in place of an
            // array.
            Mistyped();
        }
    }

    void BundleValue(Kind kind, Value value) {
        // The entry that start_object appended; it stays the last one until its object closes.
        BundleEntry& bundle = manifest_.bundles.back();
        const std::string_view key = key_;
        if (key == "name") {
            bundle.name = Text(kind, value);
        } else if (key == "file") {
            bundle.fileName = Text(kind, value);
        } else if (key == "size") {
            bundle.size = Integer(kind, value);
            if (bundle.size < 0 || bundle.size > kMaxSize)
                Fail(Here() + ": size " + std::to_string(bundle.size) +
                     " is out of range (0 to 2^40)");
        } else if (key == "crc") {
            const std::int64_t crc = Integer(kind, value);
            // Tested before the cast, which would drop the high bits: 4294967295 passes, while
            // 4294967296 would otherwise be stored as 0.
            if (crc < 0 || crc > 0xFFFFFFFFll)
                Fail(Here() + ": crc " + std::to_string(crc) + " is not a 32-bit value");
            bundle.crc = static_cast<std::uint32_t>(crc);
        } else if (key == "sha256") {
            bundle.sha256 = Text(kind, value);
        } else if (key == "encrypted") {
            if (kind != Kind::Bool) Mistyped();
            bundle.encrypted = value.flag;
        } else {
            // Only "dependencies" is left here, with a plain value where an array is needed.
            Mistyped();
        }
    }

    void AssetValue(Kind kind, Value value) {
        AssetEntry& asset = manifest_.assets.back();
        const std::string_view key = key_;
        if (key == "location")
            asset.location = Text(kind, value);
        else if (key == "type")
            asset.type = Text(kind, value);
        else if (key == "bundle")
            asset.bundle = Text(kind, value);
        else
            asset.file = Text(kind, value);
    }

    // Leaves the parser's string moved from, so it may be called once per event.
    std::string Text(Kind kind, Value value) {
        if (kind != Kind::String) Mistyped();
        return std::move(*value.text);
    }

    std::int64_t Integer(Kind kind, Value value) {
        if (kind != Kind::Integer) Mistyped();
        return value.integer;
    }

    // Counts objects and arrays together; end_object and end_array take the count down again.
    void Deeper() {
        if (++depth_ > kMaxDepth)
            Fail("the JSON is nested deeper than " + std::to_string(kMaxDepth));
    }

    // Reports the first gap in table order: a bundle mask with only bit 2 clear gives "field
    // 'size' is missing".
    void RequireAll(const Field* fields, unsigned seen, const std::string& where) {
        for (int i = 0; fields[i].name != nullptr; ++i)
            if (!(seen & (1u << i))) Fail(where + ": field '" + fields[i].name + "' is missing");
    }

    // Where the reader is, for messages: "bundles[3]", "assets[10]" or "the manifest".
    std::string Here() const {
        // Between entries the index is that of the next one, inside an entry that of the last one.
        // With two bundles read, a stray value in the array is at "bundles[2]", while a fault
        // inside the second bundle is at "bundles[1]".
        switch (level_) {
            case Level::Bundles:
            case Level::Bundle:
            case Level::Dependencies:
                return "bundles[" +
                       std::to_string(manifest_.bundles.size() -
                                      (level_ == Level::Bundles ? 0 : 1)) +
                       "]";
            case Level::Assets:
            case Level::Asset:
                return "assets[" +
                       std::to_string(manifest_.assets.size() - (level_ == Level::Assets ? 0 : 1)) +
                       "]";
            default:
                return "the manifest";
        }
    }

    [[noreturn]] void Mistyped() const {
        // Must come first: before the first key, field_ is null and the last line would
        // dereference it.
        if (level_ == Level::Start) Fail("the manifest is not a JSON object");
        // Between entries key_ may still hold the last field of the previous entry, so the message
        // must not mention it.
        if (level_ == Level::Bundles || level_ == Level::Assets)
            Fail(Here() + " must be an object");
        Fail(Here() + ": field '" + std::string(key_) + "' must be " + field_->expected);
    }

    [[noreturn]] void Fail(const std::string& problem) const {
        throw PackageFormatError(std::string(source_) + ": " + problem);
    }

    std::string_view source_;
    Manifest manifest_;
    Level level_ = Level::Start;
    // Objects and arrays currently open.
    int depth_ = 0;
    unsigned rootSeen_ = 0;
    unsigned itemSeen_ = 0;
    // The table row for the latest key; null until the first key arrives.
    const Field* field_ = nullptr;
    std::string_view key_;
};

// True for empty text, so the caller checks the length as well. Capitals are refused because
// hashes and file names are compared byte for byte.
bool IsLowerHex(std::string_view text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// fileName == BundleFileName(name, sha256), without making the string.
bool IsBundleFileName(std::string_view fileName, std::string_view name, std::string_view sha256) {
    constexpr std::string_view kSuffix = ".bundle";
    // The length test has to stay first: it guarantees that the index and substr after it are in
    // range. For the name "ui" and a 64-digit hash the length must be 2 + 1 + 64 + 7 = 74.
    return fileName.size() == name.size() + 1 + sha256.size() + kSuffix.size() &&
           fileName.starts_with(name) && fileName[name.size()] == '_' &&
           fileName.substr(name.size() + 1, sha256.size()) == sha256 && fileName.ends_with(kSuffix);
}

// Throws at the first problem and changes nothing. Bundles come before assets because assets are
// resolved through the index of bundle names built here.
void Check(const Manifest& manifest, std::string_view source, std::string_view expectedPackage) {
    const auto fail = [&](const std::string& problem) {
        throw PackageFormatError(std::string(source) + ": " + problem);
    };
    if (const std::string p = NameProblem(manifest.package); !p.empty())
        fail("the package name " + Quoted(manifest.package) + " " + p);
    // An empty expectedPackage accepts a manifest for any package with a usable name.
    if (!expectedPackage.empty() && manifest.package != expectedPackage)
        fail("the manifest is for package " + Quoted(manifest.package) + ", not " +
             Quoted(expectedPackage));
    if (const std::string p = NameProblem(manifest.version); !p.empty())
        fail("the version " + Quoted(manifest.version) + " " + p);

    // The keys are views into the manifest's own strings, which stay put while it is const here.
    std::unordered_map<std::string_view, std::size_t> bundleIndex;
    bundleIndex.reserve(manifest.bundles.size());
    // Messages are made only on failure: this runs over tens of thousands of entries.
    for (std::size_t i = 0; i < manifest.bundles.size(); ++i) {
        const BundleEntry& b = manifest.bundles[i];
        const auto where = [i] { return "bundles[" + std::to_string(i) + "]"; };
        if (const std::string p = NameProblem(b.name); !p.empty())
            fail(where() + ": the bundle name " + Quoted(b.name) + " " + p);
        if (b.sha256.size() != 64 || !IsLowerHex(b.sha256))
            fail(where() + " (" + b.name + "): sha256 " + Quoted(b.sha256.substr(0, 80)) +
                 " is not 64 lowercase hex digits");
        // Name and hash have passed their checks by now, so a match also limits the file name to
        // the characters NameProblem allows, with no path separators.
        if (!IsBundleFileName(b.fileName, b.name, b.sha256))
            fail(where() + " (" + b.name + "): file name " + Quoted(b.fileName) +
                 " does not match its name and hash (expected " +
                 Quoted(BundleFileName(b.name, b.sha256)) + ")");
        if (!bundleIndex.emplace(b.name, i).second)
            fail(where() + ": bundle " + Quoted(b.name) + " appears more than once");
    }

    // Dependencies name bundles and form no cycle (a load would never finish).
    std::vector<std::vector<std::size_t>> edges(manifest.bundles.size());
    // Needs a second pass, because a bundle may depend on one listed after it.
    for (std::size_t i = 0; i < manifest.bundles.size(); ++i) {
        for (const std::string& dependency : manifest.bundles[i].dependencies) {
            const auto it = bundleIndex.find(dependency);
            if (it == bundleIndex.end())
                fail("bundles[" + std::to_string(i) + "] (" + manifest.bundles[i].name +
                     "): dependency " + Quoted(dependency) + " names no bundle");
            edges[i].push_back(it->second);
        }
    }
    // Marks for a depth-first walk: kNew is unvisited, kOpen is on the current path, and kDone has
    // had everything below it walked without finding a cycle.
    enum : std::uint8_t { kNew, kOpen, kDone };
    std::vector<std::uint8_t> state(manifest.bundles.size(), kNew);
    // Each item is a bundle and the position of its next dependency to follow. Keeping the path
    // here instead of recursing means a long dependency chain cannot exhaust the call stack.
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    for (std::size_t root = 0; root < manifest.bundles.size(); ++root) {
        if (state[root] != kNew) continue;
        stack.emplace_back(root, 0);
        state[root] = kOpen;
        while (!stack.empty()) {
            // These references point into the stack's storage, so they must not be used after the
            // emplace_back below, which may move it.
            auto& [node, next] = stack.back();
            if (next == edges[node].size()) {
                state[node] = kDone;
                stack.pop_back();
                continue;
            }
            const std::size_t target = edges[node][next++];
            // Meeting an open bundle closes a loop. With A needing B and B needing A, both are
            // open when B's edge leads back to A. A bundle that lists itself is caught the same
            // way, while one shared by two others is already kDone the second time and is skipped.
            if (state[target] == kOpen)
                fail("bundle " + Quoted(manifest.bundles[target].name) +
                     " depends on itself through its dependencies");
            if (state[target] == kNew) {
                state[target] = kOpen;
                stack.emplace_back(target, 0);
            }
        }
    }

    // Locations are unique when they are strictly sorted, as the builder writes them; only
    // manifests in another order need the set.
    bool sorted = true;
    // Remembers the last bundle name that was found, so a run of assets from the same bundle costs
    // one hash lookup instead of one each.
    const std::string* lastBundle = nullptr;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const AssetEntry& a = manifest.assets[i];
        const auto where = [i] { return "assets[" + std::to_string(i) + "]"; };
        if (const std::string p = RelativePathProblem(a.location); !p.empty())
            fail(where() + ": location " + Quoted(a.location) + " " + p);
        if (const std::string p = NameProblem(a.type); !p.empty())
            fail(where() + " (" + a.location + "): type " + Quoted(a.type) + " " + p);
        if (lastBundle == nullptr || *lastBundle != a.bundle) {
            if (!bundleIndex.contains(a.bundle))
                fail(where() + " (" + a.location + "): bundle " + Quoted(a.bundle) +
                     " names no bundle");
            lastBundle = &a.bundle;
        }
        if (const std::string p = RelativePathProblem(a.file); !p.empty())
            fail(where() + " (" + a.location + "): file " + Quoted(a.file) + " " + p);
        // Equal neighbours also clear the flag, because the comparison is strict. For "a", "b",
        // "b" the set is then built and reports assets[2].
        if (i > 0 && !(manifest.assets[i - 1].location < a.location)) sorted = false;
    }
    if (!sorted) {
        std::unordered_set<std::string_view> locations;
        locations.reserve(manifest.assets.size());
        for (std::size_t i = 0; i < manifest.assets.size(); ++i)
            if (!locations.insert(manifest.assets[i].location).second)
                fail("assets[" + std::to_string(i) + "]: location " +
                     Quoted(manifest.assets[i].location) + " appears more than once");
    }
}

// Escapes what JSON requires and copies other bytes unchanged, so UTF-8 text passes through as it
// is and must already be valid.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

// Writes fields in a fixed order without white space, so equal manifests give identical bytes.
// That matters because the signature is made over the file and ReadManifestJson has a fast path
// for this form; a change of order or spacing affects both. Nothing is validated here.
std::string WriteManifestJson(const Manifest& manifest) {
    std::string out;
    // A rough estimate that spares repeated regrowth; longer entries still fit, as the string
    // grows when needed.
    out.reserve(128 + manifest.bundles.size() * 256 + manifest.assets.size() * 192);
    out += "{\"format\":";
    out += std::to_string(manifest.format);
    out += ",\"package\":";
    AppendString(out, manifest.package);
    out += ",\"version\":";
    AppendString(out, manifest.version);
    out += ",\"bundles\":[";
    for (std::size_t i = 0; i < manifest.bundles.size(); ++i) {
        const BundleEntry& b = manifest.bundles[i];
        if (i > 0) out += ',';
        out += "{\"name\":";
        AppendString(out, b.name);
        out += ",\"file\":";
        AppendString(out, b.fileName);
        out += ",\"size\":";
        out += std::to_string(b.size);
        out += ",\"crc\":";
        out += std::to_string(b.crc);
        out += ",\"sha256\":";
        AppendString(out, b.sha256);
        out += ",\"encrypted\":";
        // Written as a JSON literal without quotes, since the reader accepts only a boolean here.
        out += b.encrypted ? "true" : "false";
        out += ",\"dependencies\":[";
        for (std::size_t d = 0; d < b.dependencies.size(); ++d) {
            if (d > 0) out += ',';
            AppendString(out, b.dependencies[d]);
        }
        out += "]}";
    }
    out += "],\"assets\":[";
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const AssetEntry& a = manifest.assets[i];
        if (i > 0) out += ',';
        out += "{\"location\":";
        AppendString(out, a.location);
        out += ",\"type\":";
        AppendString(out, a.type);
        out += ",\"bundle\":";
        AppendString(out, a.bundle);
        out += ",\"file\":";
        AppendString(out, a.file);
        out += '}';
    }
    out += "]}";
    return out;
}

Manifest ReadManifestJson(std::string_view json, std::string_view source,
                          std::string_view expectedPackage) {
    // Manifests as written and signed take the fast path; the general parser reads everything
    // else and says what is wrong with it.
    std::optional<Manifest> manifest = ScanCanonicalManifest(json);
    // An empty result from the scan is not an error yet: the text may be sound JSON in another
    // layout, such as with line breaks or reordered fields.
    if (!manifest) {
        ManifestReader reader(source);
        try {
            nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
        } catch (const PackageFormatError&) {
            throw;
        } catch (const std::exception& error) {
            throw PackageFormatError(std::string(source) + ": not valid JSON: " + error.what());
        }
        manifest = reader.Take();
    }
    // Runs for both routes, so a manifest from the fast scan meets the same rules as one from the
    // parser.
    Check(*manifest, source, expectedPackage);
    // Moves the manifest out of the optional, which saves copying all its entries.
    return std::move(*manifest);
}

}  // namespace packages
