#pragma once

// Included by each fuzz target once. Console lines (each with a captured and symbolised stack) cost
// far more than the parsing under test and flood the fuzzer's output; the texts themselves are not
// what is fuzzed.
#include "platform/engine/Console.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Console::SetEnabled(false);
    return 0;
}
