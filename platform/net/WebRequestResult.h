#pragma once

#include <string_view>

namespace net {

// How a web request ended. A request that was never sent, or is running, is InProgress.
enum class WebRequestResult {
    InProgress,
    Success,
    ConnectionError,      // no usable answer: refused, unresolved, timed out, aborted, TLS failure,
                          // missing file
    ProtocolError,        // the server answered with an HTTP status of 400 or more
    DataProcessingError,  // the answer arrived but could not be decoded or stored
};

std::string_view WebRequestResultName(WebRequestResult result);

}  // namespace net
