#pragma once

#include <string>

namespace engine {

// The culture that number and date texts are formatted and parsed in, one setting per engine (the
// whole client formats on the main thread; while no engine runs, the no-engine state's,
// Engine::StateOrFallback). "" until the application sets one: the invariant culture. Names are
// kept as given ("en-us").
class Culture {
public:
    static const std::string& Current();
    static void SetCurrent(std::string name);
};

}  // namespace engine
