#include "platform/runtime/Culture.h"

namespace engine {

namespace {

std::string& CurrentName() {
    static std::string name;
    return name;
}

}  // namespace

const std::string& Culture::Current() {
    return CurrentName();
}

void Culture::SetCurrent(std::string name) {
    CurrentName() = std::move(name);
}

}  // namespace engine
