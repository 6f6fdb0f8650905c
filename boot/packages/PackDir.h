#pragma once

#include <cstdint>
#include <string>

// The package slots. A slot's package is named like the member, so Main is the package "Main";
// Length is the count of slots and names no package.
enum class PackDir : std::int32_t {
    Main = 0,
    Length = 1,
};

// The member's name ("Main", "Length"), or the number for a value that names none.
std::string PackDirName(PackDir dir);
