#include "platform/runtime/JsonDefaults.h"

namespace engine {

namespace {

bool& WriteDefaults() {
    static bool write = true;
    return write;
}

}  // namespace

bool JsonDefaults::WriteDefaultValues() {
    return WriteDefaults();
}

void JsonDefaults::SetWriteDefaultValues(bool write) {
    WriteDefaults() = write;
}

}  // namespace engine
