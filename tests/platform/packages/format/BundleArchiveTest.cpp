/*
 * Tests the bundle archive's writer and reader against each other, then the reader alone against
 * broken input. Good archives come from WriteBundleArchive; malformed ones are put together byte
 * by byte with Raw or Bytes. The reader must refuse those with a PackageFormatError that begins
 * with the source name it was given.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/packages/format/BundleArchive.h"
#include "platform/packages/format/Manifest.h"

namespace packages {
namespace {

// A view made from a plain literal ends at its first NUL, so input that goes on after one needs an
// explicit length.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::shared_ptr<const std::vector<std::uint8_t>> Shared(std::vector<std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// A hand-made archive, so that the reader can be given what the writer never makes.
struct RawEntry {
    std::string name;
    std::uint64_t offset;
    std::uint64_t size;
};
// Writes the magic, a 4-byte entry count, then for each entry a 4-byte name length, the name, an
// 8-byte offset and an 8-byte size, and last `dataBytes` of filler. Offsets and sizes are written
// unchecked. The default count stands for the real number of entries; another value lets the
// header lie.
std::vector<std::uint8_t> Raw(const std::vector<RawEntry>& entries, std::size_t dataBytes,
                              std::uint32_t count = UINT32_MAX) {
    std::vector<std::uint8_t> out = Bytes("GCBUNDL1");
    const auto put = [&](std::uint64_t value, int width) {
        // Lowest byte first: 258 in four bytes becomes 2, 1, 0, 0.
        for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(count == UINT32_MAX ? entries.size() : count, 4);
    for (const RawEntry& e : entries) {
        put(e.name.size(), 4);
        out.insert(out.end(), e.name.begin(), e.name.end());
        put(e.offset, 8);
        put(e.size, 8);
    }
    out.resize(out.size() + dataBytes, 'x');
    return out;
}

TEST(BundleArchive, RoundTripsEntriesAndLooksThemUpByName) {
    // The first entry's literal is split because "\x7fE" would read the E as another hex digit.
    // The last entry is empty, and must still be found by name.
    const std::vector<ArchiveEntry> entries = {
        {"Codes/Hotfix.dll.bytes", Bytes("\x7f"
                                         "ELF")},
        {"Prefabs/Entrance/HotfixBoot.json", Bytes("{\"name\":\"Boot\"}")},
        {"Text/empty.txt", {}},
    };
    const BundleArchive archive(Shared(WriteBundleArchive(entries)), "ui.bundle");
    EXPECT_EQ(archive.Count(), 3u);
    EXPECT_EQ(archive.Names(),
              (std::vector<std::string>{"Codes/Hotfix.dll.bytes",
                                        "Prefabs/Entrance/HotfixBoot.json", "Text/empty.txt"}));
    for (const ArchiveEntry& entry : entries) {
        ASSERT_TRUE(archive.Contains(entry.name));
        const auto data = archive.Data(entry.name);
        EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.end()), entry.data);
    }
    // "Prefabs" is only the leading part of a stored name; lookups need the full name.
    EXPECT_FALSE(archive.Contains("Prefabs"));
    EXPECT_THROW(archive.Data("Prefabs"), PackageFormatError);
}

TEST(BundleArchive, AnEmptyArchiveIsValid) {
    const BundleArchive archive(Shared(WriteBundleArchive({})), "empty.bundle");
    EXPECT_EQ(archive.Count(), 0u);
}

TEST(BundleArchive, RefusesMalformedArchivesNamingTheSource) {
    // 37 bytes: magic, count, name length, five name bytes, then offset and size. Cases with one
    // name of another length adjust it, such as 6 more for the 11 characters of "/etc/passwd".
    const std::size_t header1 = 8 + 4 + 4 + 5 + 16;  // one entry named "a.txt"
    // In "data past the end", an entry of 10 bytes starts at 37 in an archive of 41. In "offset
    // overflow", UINT64_MAX plus 2 wraps round to 1, so a plain check of the sum against the
    // archive's size would accept it.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"bad magic", Bytes("GCBUNDL2\0\0\0\0")},
        {"count cut short", Bytes("GCBUNDL1\x01")},
        {"absurd count", Raw({}, 0, 1'000'000)},
        {"name past the end", Bytes(std::string_view("GCBUNDL1\x01\0\0\0\x64\0\0\0abc", 19))},
        {"entry header cut short", Raw({{"a.txt", header1, 0}}, 0, 2)},
        {"data past the end", Raw({{"a.txt", header1, 10}}, 4)},
        {"offset overflow", Raw({{"a.txt", UINT64_MAX, 2}}, 4)},
        {"data inside the header", Raw({{"a.txt", 4, 4}}, 4)},
        {"overlapping entries", Raw({{"a.txt", 2 * header1, 4}, {"b.txt", 2 * header1 + 2, 4}}, 8)},
        {"duplicate names", Raw({{"a.txt", 2 * header1, 2}, {"a.txt", 2 * header1 + 2, 2}}, 4)},
        {"empty name", Raw({{"", header1 - 5, 0}}, 0)},
        {"absolute name", Raw({{"/etc/passwd", header1 + 6, 0}}, 0)},
        {"dot-dot part", Raw({{"a/../../b", header1 + 4, 0}}, 0)},
        {"backslash", Raw({{"a\\b.t", header1, 0}}, 0)},
        {"control character", Raw({{"a\nb.t", header1, 0}}, 0)},
    };
    for (const auto& c : cases) {
        try {
            BundleArchive archive(Shared(c.bytes), "cache/ui_ab.bundle");
            // Reached only if the constructor did not throw; the loop goes on, so one run reports
            // every accepted case.
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const PackageFormatError& error) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(std::string(error.what()).rfind("cache/ui_ab.bundle: ", 0), 0u)
                << c.what << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace packages
