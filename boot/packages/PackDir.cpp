/*
 * Gives a package slot's name; an unnamed value such as 7 gives "7".
 */
#include "boot/packages/PackDir.h"

std::string PackDirName(PackDir dir) {
    switch (dir) {
        case PackDir::Main:
            return "Main";
        case PackDir::Length:
            return "Length";
    }
    return std::to_string(static_cast<std::int32_t>(dir));
}
