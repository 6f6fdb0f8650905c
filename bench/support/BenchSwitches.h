#pragma once

// A benchmark program's own switches ("--with-1gib", ...) beside the benchmark library's options.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string_view>
#include <vector>

namespace benchsupport {

struct Switch {
    std::string_view name;
    bool* on;  // set when the switch is given
};

// Takes the program's own switches out of the command line, then hands the rest (the program
// name first) to the benchmark library. Call it before registering benchmarks that depend on a
// switch.
inline void InitializeWithSwitches(int argc, char** argv, std::initializer_list<Switch> switches) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        bool own = false;
        for (const Switch& option : switches) {
            if (i > 0 && argv[i] == option.name) {
                *option.on = true;
                own = true;
            }
        }
        if (!own) rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
}

}  // namespace benchsupport
