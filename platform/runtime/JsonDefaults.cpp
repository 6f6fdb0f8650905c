/*
 * Holds one write-defaults flag in per-engine state, reached by reference from both getter and
 * setter; it is true until switched off.
 */
#include "platform/runtime/JsonDefaults.h"

#include "platform/engine/Engine.h"

namespace engine {

namespace {

struct JsonOptions {
    bool writeDefaults = true;
};

bool& WriteDefaults() {
    return Engine::StateOrFallback<JsonOptions>().writeDefaults;
}

}  // namespace

bool JsonDefaults::WriteDefaultValues() {
    return WriteDefaults();
}

void JsonDefaults::SetWriteDefaultValues(bool write) {
    WriteDefaults() = write;
}

}  // namespace engine
