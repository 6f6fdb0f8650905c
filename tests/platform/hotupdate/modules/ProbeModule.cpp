// One source for the test modules; each module target picks its behaviour with definitions:
//   PROBE_TYPE         the component type it registers through the context
//   PROBE_ANSWER       what its entry point does after that: "ok", "fail" or "throw"
//   PROBE_ABI_VERSION  (optional) the ABI version it claims instead of the loader's
//   PROBE_NO_ENTRY     (optional) it has no entry point at all
//   PROBE_STRAY_TYPE   (optional) a type it registers from a static initialiser, outside the
//                      context

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/hotupdate/ModuleEntry.h"
#include "platform/resources/Fields.h"

namespace {

class Probe : public engine::Component {
public:
    int level = 0;
    std::string label;
};

#ifdef PROBE_STRAY_TYPE
class StrayProbe : public engine::Component {};
[[maybe_unused]] const bool kStrayRegistered =
    engine::RegisterComponentType<StrayProbe>(PROBE_STRAY_TYPE);
#endif

[[maybe_unused]] bool RegisterAndAnswer(hotupdate::ModuleContext& context) {
    context.RegisterComponentType<Probe>(
        PROBE_TYPE, {engine::Field("level", &Probe::level), engine::Field("label", &Probe::label)});
    const std::string_view answer = PROBE_ANSWER;
    if (answer == "throw") throw std::runtime_error("the probe module gives up");
    return answer == "ok";
}

}  // namespace

#if defined(PROBE_NO_ENTRY)
extern "C" __attribute__((visibility("default"))) int probe_module_without_entry() {
    return 0;
}
#elif defined(PROBE_ABI_VERSION)
// Another version than the loader's needs the two symbols spelled out.
extern "C" __attribute__((visibility("default"))) const std::uint32_t gc_hotupdate_abi_version;
extern "C" __attribute__((visibility("default"))) const std::uint32_t gc_hotupdate_abi_version =
    PROBE_ABI_VERSION;
extern "C" __attribute__((visibility("default"))) bool gc_hotupdate_entry(
    hotupdate::ModuleContext& context) {
    return RegisterAndAnswer(context);
}
#else
GC_HOTUPDATE_MODULE(context) {
    return RegisterAndAnswer(context);
}
#endif
