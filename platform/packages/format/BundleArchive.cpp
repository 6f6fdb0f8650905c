/*
 * Packs named byte blocks into one buffer and opens such a buffer for lookup by name.
 * WriteBundleArchive measures everything first, then lays down the header and the data in one
 * pass. The BundleArchive constructor does all the checking: it reads the header through Reader,
 * proves that the ranges lie inside the archive and apart from each other, and sorts the entries
 * by name. Contains and Data then rely on that order and those ranges without checking them again.
 */
#include "platform/packages/format/BundleArchive.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/packages/format/Manifest.h"
#include "platform/packages/format/PathRules.h"

namespace packages {
namespace {

constexpr char kMagic[8] = {'G', 'C', 'B', 'U', 'N', 'D', 'L', '1'};

// Writes into a buffer sized in advance.
class Writer {
public:
    explicit Writer(std::size_t size) : out_(size) {}
    // Lowest byte first, whatever the machine's own order: Put(0x0102, 4) stores 02 01 00 00.
    // There is no bounds check, so the size given to the constructor must cover all that is put.
    void Put(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            out_[position_++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void Put(std::span<const std::uint8_t> bytes) {
        // An empty span may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!bytes.empty()) std::memcpy(out_.data() + position_, bytes.data(), bytes.size());
        position_ += bytes.size();
    }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
    std::size_t position_ = 0;
};

// Reads the little-endian header fields with every length checked against what is left.
class Reader {
public:
    // The source name is held by reference and must outlive the reader.
    Reader(std::span<const std::uint8_t> bytes, const std::string& source)
        : bytes_(bytes), source_(source) {}

    std::uint64_t Take(std::size_t width, const char* what) {
        Need(width, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= static_cast<std::uint64_t>(bytes_[position_ + i]) << (8 * i);
        position_ += width;
        return value;
    }
    // The text is a view into the archive bytes; the constructor below copies it when it stores
    // the entry.
    std::string_view TakeText(std::uint64_t size, const char* what) {
        Need(size, what);
        const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + position_), size);
        position_ += size;
        return text;
    }
    std::size_t Position() const { return position_; }

private:
    void Need(std::uint64_t size, const char* what) const {
        // position_ never passes the end, so the subtraction cannot wrap, whereas position_ + size
        // could for a huge size read from the archive.
        if (size > bytes_.size() - position_)
            throw PackageFormatError(source_ + ": the bundle archive ends inside " + what);
    }

    std::span<const std::uint8_t> bytes_;
    const std::string& source_;
    std::size_t position_ = 0;
};

}  // namespace

std::vector<std::uint8_t> WriteBundleArchive(std::span<const ArchiveEntry> entries) {
    if (entries.size() > std::numeric_limits<std::uint32_t>::max())
        throw PackageFormatError("A bundle archive cannot hold " + std::to_string(entries.size()) +
                                 " entries");
    // First the length of the header, 12 bytes plus 20 and the name for each entry. One entry
    // "a.json" with 10 data bytes gives 12 + 4 + 6 + 16 = 38, which is where its data starts, and
    // a buffer of 48.
    std::uint64_t offset = sizeof kMagic + 4;
    std::uint64_t dataSize = 0;
    for (const ArchiveEntry& entry : entries) {
        if (entry.name.size() > std::numeric_limits<std::uint32_t>::max())
            throw PackageFormatError("A bundle archive entry name is too long");
        offset += 4 + entry.name.size() + 16;
        dataSize += entry.data.size();
    }
    Writer out(offset + dataSize);
    out.Put(std::span(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic));
    out.Put(entries.size(), 4);
    for (const ArchiveEntry& entry : entries) {
        out.Put(entry.name.size(), 4);
        out.Put(
            std::span(reinterpret_cast<const std::uint8_t*>(entry.name.data()), entry.name.size()));
        // By now offset is the place of this entry's data, and it moves on by each size. The data
        // loop below must therefore keep the same order of entries.
        out.Put(offset, 8);
        out.Put(entry.data.size(), 8);
        offset += entry.data.size();
    }
    for (const ArchiveEntry& entry : entries) out.Put(entry.data);
    return out.Take();
}

BundleArchive::BundleArchive(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                             std::string_view source)
    : bytes_(std::move(bytes)), source_(source) {
    // This must come before the dereference in the next statement.
    if (!bytes_) throw PackageFormatError(source_ + ": no bundle archive bytes");
    const std::span<const std::uint8_t> all(*bytes_);
    if (all.size() < sizeof kMagic || std::memcmp(all.data(), kMagic, sizeof kMagic) != 0)
        throw PackageFormatError(source_ + ": not a bundle archive (bad magic)");
    // The reader starts behind the magic, so its positions are 8 short of archive offsets;
    // headerEnd adds them back.
    Reader reader(all.subspan(sizeof kMagic), source_);
    const std::uint64_t count = reader.Take(4, "the entry count");
    // Every entry takes at least 20 header bytes; a count beyond that cannot be real.
    if (count > (all.size() - sizeof kMagic) / 20)
        throw PackageFormatError(source_ + ": the bundle archive claims " + std::to_string(count) +
                                 " entries, more than it can hold");
    // The check above limits the count by the archive's real size, so a false count cannot ask for
    // a huge allocation.
    entries_.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t nameSize = reader.Take(4, "an entry name length");
        const std::string_view name = reader.TakeText(nameSize, "an entry name");
        if (const std::string problem = RelativePathProblem(name); !problem.empty())
            throw PackageFormatError(source_ + ": entry name " + Quoted(name) + " " + problem);
        const std::uint64_t offset = reader.Take(8, "an entry offset");
        const std::uint64_t size = reader.Take(8, "an entry size");
        // Written as a subtraction because offset + size could wrap around. In an archive of 100
        // bytes, offset 90 with size 20 fails, as only 10 bytes are left.
        if (offset > all.size() || size > all.size() - offset)
            throw PackageFormatError(source_ + ": entry " + Quoted(name) +
                                     " runs past the end of the archive");
        entries_.push_back(Slot{std::string(name), offset, size});
    }
    const std::uint64_t headerEnd = sizeof kMagic + reader.Position();

    // Sorting pointers leaves entries_ as it is. They are taken after the last push_back and used
    // up before entries_ is sorted below, since either would make them point at the wrong slots.
    std::vector<const Slot*> byOffset;
    byOffset.reserve(entries_.size());
    for (const Slot& slot : entries_) byOffset.push_back(&slot);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const Slot* a, const Slot* b) { return a->offset < b->offset; });
    std::uint64_t end = headerEnd;
    for (const Slot* slot : byOffset) {
        // Empty entries take no bytes and cannot overlap anything.
        if (slot->size == 0) continue;
        // Gaps are allowed, overlaps are not: with the header ending at 38 and a first entry of 10
        // bytes there, the next may start at 48 or 60 but not at 47.
        if (slot->offset < end)
            throw PackageFormatError(source_ + ": entry " + Quoted(slot->name) +
                                     " overlaps the archive header or another entry");
        end = slot->offset + slot->size;
    }

    // The binary searches in Contains and Data need this order, and it puts equal names side by
    // side for the duplicate check.
    std::sort(entries_.begin(), entries_.end(),
              [](const Slot& a, const Slot& b) { return a.name < b.name; });
    const auto duplicate =
        std::adjacent_find(entries_.begin(), entries_.end(),
                           [](const Slot& a, const Slot& b) { return a.name == b.name; });
    if (duplicate != entries_.end())
        throw PackageFormatError(source_ + ": entry " + Quoted(duplicate->name) +
                                 " appears more than once");
}

bool BundleArchive::Contains(std::string_view name) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                     [](const Slot& a, std::string_view b) { return a.name < b; });
    // The search gives the first name not less than the wanted one, which may be a different name
    // or the end.
    return it != entries_.end() && it->name == name;
}

std::span<const std::uint8_t> BundleArchive::Data(std::string_view name) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                     [](const Slot& a, std::string_view b) { return a.name < b; });
    if (it == entries_.end() || it->name != name)
        throw PackageFormatError(source_ + ": the bundle archive has no entry " + Quoted(name));
    // The constructor has proved the range valid. The span copies nothing, so it may be used only
    // as long as the archive bytes live.
    return std::span<const std::uint8_t>(*bytes_).subspan(it->offset, it->size);
}

// The names come out sorted, not in the order in which the archive stores them.
std::vector<std::string> BundleArchive::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Slot& slot : entries_) names.push_back(slot.name);
    return names;
}

}  // namespace packages
