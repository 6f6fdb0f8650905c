// The event-name table: one key per text, whatever the text's length or where it is stored.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "foundation/event/StringExtension.h"

namespace {

using EventDispatcher::StringExtension;

TEST(NameTable, ABufferReusedForAnotherTextGetsThatTextsKey) {
    char buffer[32] = "NameTable.Reused.First";
    const int first = StringExtension::StringToHash(buffer);
    EXPECT_EQ(StringExtension::StringToHash(buffer), first);

    // Same address, other texts: longer, shorter, and differing only in the last byte.
    for (const char* other :
         {"NameTable.Reused.Firsts", "NameTable.Reused", "NameTable.Reused.Firsu", ""}) {
        SCOPED_TRACE(other);
        std::strcpy(buffer, other);
        const int key = StringExtension::StringToHash(buffer);
        EXPECT_NE(key, first);
        EXPECT_EQ(key, StringExtension::StringToHash(std::string(other)));
        EXPECT_EQ(StringExtension::HashToString(key), other);
    }
    std::strcpy(buffer, "NameTable.Reused.First");
    EXPECT_EQ(StringExtension::StringToHash(buffer), first);
}

TEST(NameTable, ManyNamesOfEveryLengthKeepDistinctKeys) {
    // Enough names to make the table grow several times; lengths around every word boundary.
    std::map<std::string, int> keys;
    for (int i = 0; i < 3000; ++i) {
        std::string name = std::string("N").append(std::to_string(i));
        name.append(static_cast<std::size_t>(i % 41), static_cast<char>('a' + i % 26));
        keys[name] = StringExtension::StringToHash(name);
    }
    // Texts that differ only after a zero byte, which a C string could not tell apart.
    for (std::string_view name : {std::string_view("z\0a", 3), std::string_view("z\0b", 3),
                                  std::string_view("z", 1), std::string_view("z\0a\0", 4)}) {
        keys[std::string(name)] = StringExtension::StringToHash(name);
    }
    std::set<int> distinct;
    for (const auto& [name, key] : keys) {
        EXPECT_EQ(StringExtension::StringToHash(name), key) << name;
        EXPECT_EQ(StringExtension::HashToString(key), name);
        distinct.insert(key);
    }
    EXPECT_EQ(distinct.size(), keys.size());
    EXPECT_EQ(StringExtension::HashToString(0), "");
    EXPECT_EQ(StringExtension::HashToString(-1), "");
}

}  // namespace
