#include "foundation/event/StringExtension.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine/Exceptions.h"

namespace EventDispatcher {
namespace {

// A dispatch by name pays for this lookup every time, so it reads the name a word at a time and
// probes one flat array; the general-purpose map spent most of a dispatch hashing byte-wise and
// dividing to find its bucket.
std::uint64_t Mix(std::uint64_t h) noexcept {
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

std::uint64_t Word(const char* p) noexcept {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

std::uint32_t HalfWord(const char* p) noexcept {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

std::uint64_t HashName(std::string_view name) noexcept {
    const char* p = name.data();
    std::size_t n = name.size();
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    if (n >= 8) {
        // Whole words, then the last word again (overlapping) for the rest.
        const char* const last = p + n - 8;
        for (; p < last; p += 8) h = Mix(h ^ Word(p));
        return Mix(h ^ Word(last));
    }
    std::uint64_t w = 0;
    if (n >= 4) {
        w = (static_cast<std::uint64_t>(HalfWord(p)) << 32) | HalfWord(p + n - 4);
    } else if (n > 0) {
        w = (static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
            (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
            static_cast<unsigned char>(p[n - 1]);
    }
    return Mix(h ^ w);
}

// Equal bytes, compared a word at a time within the `n` bytes of each.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t n) noexcept {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (Word(a + i) != Word(b + i)) return false;
        return Word(a + n - 8) == Word(b + n - 8);
    }
    if (n >= 4) return HalfWord(a) == HalfWord(b) && HalfWord(a + n - 4) == HalfWord(b + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

struct Slot {
    std::uint64_t hash = 0;
    const char* text = nullptr;  // the table's own copy of the name
    std::size_t size = 0;
    int key = 0;  // 0: free
};

// A C string seen lately at an address, with the key of the text it had then. The text is compared
// again on every use (the address may hold another text by now), which is still cheaper than
// hashing it and probing the table.
struct Recent {
    const char* address = nullptr;
    const std::string* name = nullptr;
    int key = 0;
};

struct NameTable {
    std::vector<std::unique_ptr<const std::string>> names;  // names[key - 1]; each stays put
    std::vector<Slot> slots;  // none before the first name, then a power of two, at most half full
    std::array<Recent, 32> recent{};

    std::size_t Home(std::uint64_t hash) const noexcept { return hash & (slots.size() - 1); }

    void Place(const Slot& entry) noexcept {
        std::size_t at = Home(entry.hash);
        while (slots[at].key != 0) at = (at + 1) & (slots.size() - 1);
        slots[at] = entry;
    }

    void Grow() {
        std::vector<Slot> old(slots.empty() ? 64 : slots.size() * 2);
        old.swap(slots);
        for (const Slot& entry : old)
            if (entry.key != 0) Place(entry);
    }

    Recent& RecentFor(const char* address) noexcept {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
        return recent[(bits * 0x9e3779b97f4a7c15ull) >> (64 - 5)];
    }
};

// Constant-initialised (empty), so a lookup needs no guard of a first use, and usable from the
// constructors of other units' statics.
constinit NameTable table;

}  // namespace

int StringExtension::StringToHash(std::string_view val) {
    const std::uint64_t hash = HashName(val);
    for (std::size_t at = table.Home(hash); !table.slots.empty();
         at = (at + 1) & (table.slots.size() - 1)) {
        const Slot& slot = table.slots[at];
        if (slot.key == 0) break;
        if (slot.hash == hash && slot.size == val.size() &&
            SameBytes(slot.text, val.data(), val.size())) {
            return slot.key;
        }
    }
    if ((table.names.size() + 1) * 2 > table.slots.size()) table.Grow();
    const std::string& name = *table.names.emplace_back(std::make_unique<const std::string>(val));
    const int key = static_cast<int>(table.names.size());
    table.Place({hash, name.data(), name.size(), key});
    return key;
}

int StringExtension::StringToHash(const char* val) {
    if (val == nullptr) throw engine::ArgumentError("the event name is null");
    const std::string_view text(val);
    Recent& recent = table.RecentFor(val);
    if (recent.address == val && recent.name->size() == text.size() &&
        SameBytes(val, recent.name->data(), text.size())) {
        return recent.key;
    }
    const int key = StringToHash(text);
    recent = {val, table.names[static_cast<std::size_t>(key) - 1].get(), key};
    return key;
}

std::string StringExtension::HashToString(int hash) {
    if (hash < 1 || static_cast<std::size_t>(hash) > table.names.size()) return std::string();
    return *table.names[static_cast<std::size_t>(hash) - 1];
}

}  // namespace EventDispatcher
