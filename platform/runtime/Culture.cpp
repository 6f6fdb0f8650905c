/*
 * Keeps one culture name in per-engine state; getter and setter share one reference helper, so
 * both follow the same engine.
 */
#include "platform/runtime/Culture.h"

#include "platform/engine/Engine.h"

namespace engine {

namespace {

struct CultureState {
    std::string name;
};

std::string& CurrentName() {
    return Engine::StateOrFallback<CultureState>().name;
}

}  // namespace

const std::string& Culture::Current() {
    return CurrentName();
}

void Culture::SetCurrent(std::string name) {
    CurrentName() = std::move(name);
}

}  // namespace engine
