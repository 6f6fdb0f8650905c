#include "foundation/event/detail/EventDelegateData.h"

#include <algorithm>
#include <utility>

#include "foundation/event/StringExtension.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"

namespace EventDispatcher {
namespace {

std::string MethodText(const Handler& handler) {
    return handler.TargetText() + "." + std::string(handler.MethodName());
}

void RemoveFirstEqual(std::vector<Handler>& list, const Handler& handler) {
    const auto found = std::find(list.begin(), list.end(), handler);
    if (found != list.end()) list.erase(found);
}

}  // namespace

EventDelegateData::EventDelegateData(int eventType, FatalExceptionCallback fatal)
    : m_eventType(eventType), onFatalExceptionCall(std::move(fatal)) {}

int EventDelegateData::PendingCount(const Handler& handler) const {
    const auto count = std::count(m_listExist.begin(), m_listExist.end(), handler) +
                       std::count(m_addList.begin(), m_addList.end(), handler) -
                       std::count(m_deleteList.begin(), m_deleteList.end(), handler);
    return static_cast<int>(count);
}

void EventDelegateData::ReportNullHandler(int eventType) {
    engine::Console::Error("空的事件处理函数: Event: " + StringExtension::HashToString(eventType));
}

bool EventDelegateData::AddHandler(const Handler& handler) {
    if (handler.IsNull()) {
        ReportNullHandler(m_eventType);
        return false;
    }
    if (PendingCount(handler) > 0) {
        engine::Console::Error(
            "重复添加相同事件: Event: " + StringExtension::HashToString(m_eventType) +
            " Method: " + MethodText(handler));
        return false;
    }
    if (m_isExcute) {
        m_addList.push_back(handler);
        m_dirty = true;
    } else {
        m_listExist.push_back(handler);
    }
    return true;
}

void EventDelegateData::RemoveHandler(const Handler& handler) {
    if (handler.IsNull()) {
        ReportNullHandler(m_eventType);
        return;
    }
    if (m_isExcute) {
        // A held-back removal is kept only when it will find a registration. A removal that finds
        // none must not take away a later addition made in the same dispatch: that addition has
        // already answered true.
        if (PendingCount(handler) > 0) {
            m_deleteList.push_back(handler);
            m_dirty = true;
        }
        return;
    }
    const auto found = std::find(m_listExist.begin(), m_listExist.end(), handler);
    if (found == m_listExist.end()) {
        engine::Console::Error(
            "事件删除失败,不存在的注册: Event: " + StringExtension::HashToString(m_eventType) +
            " Method: " + MethodText(handler));
        return;
    }
    m_listExist.erase(found);
}

void EventDelegateData::ApplyPending() noexcept {
    if (m_dirty) {
        m_listExist.insert(m_listExist.end(), m_addList.begin(), m_addList.end());
        m_addList.clear();
        for (const Handler& removed : m_deleteList) RemoveFirstEqual(m_listExist, removed);
        m_deleteList.clear();
        // Nothing is pending any more; clearing the mark keeps later dispatches on the short path.
        m_dirty = false;
    }
    // A handler whose target has gone can never run again; dropping it keeps the list from
    // growing with dead entries.
    if (m_hasExpired) {
        std::erase_if(m_listExist, [](const Handler& entry) { return !entry.IsAlive(); });
        m_hasExpired = false;
    }
}

void EventDelegateData::ReportFailure(const Handler& entry) const noexcept {
    try {
        const std::string method(entry.MethodName());
        if (onFatalExceptionCall) {
            try {
                try {
                    throw;
                } catch (const std::exception& error) {
                    onFatalExceptionCall(error, method);
                } catch (...) {
                    onFatalExceptionCall(engine::Exception("unknown exception"), method);
                }
            } catch (...) {
                // The callback's own failure must not end the dispatch or hide the handler's.
                engine::Console::Exception("onFatalExceptionCall failed: " +
                                           engine::DescribeCurrentException());
            }
        }
        engine::Console::Exception("函数名[" + entry.TargetText() + "." + method +
                                   "]:" + engine::DescribeCurrentException());
    } catch (...) {
        // Only running out of memory gets here; the dispatch goes on regardless.
    }
}

}  // namespace EventDispatcher
