// The sample hot-update code module's entry point.
#include "platform/hotupdate/ModuleEntry.h"
#include "samples/hotfix/HotfixBoot.h"

GC_HOTUPDATE_MODULE(context) {
    HotfixBoot::Register(context);
    return true;
}
