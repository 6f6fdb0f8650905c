/*
 * Sorts a request's result into failed or not failed: the three error values answer true, the rest
 * false.
 */
#include "boot/web/WebRequestResultExtensions.h"

bool WebRequestResultExtensions::IsError(const net::WebRequest& request) {
    switch (request.Result()) {
        case net::WebRequestResult::ConnectionError:
        case net::WebRequestResult::ProtocolError:
        case net::WebRequestResult::DataProcessingError:
            return true;
        case net::WebRequestResult::InProgress:
        case net::WebRequestResult::Success:
            return false;
    }
    // Reached only by a value outside the five cases, which counts as no error.
    return false;
}
