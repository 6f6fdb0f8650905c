/*
 * Holds the one bus behind every EventMgr call.
 */
#include "foundation/event/EventMgr.h"

EventDispatcher::Event& EventMgr::Shared() {
    static EventDispatcher::Event _event;
    return _event;
}
