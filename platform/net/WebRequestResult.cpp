/*
 * Maps a request's outcome to its enumerator's name, as a view of a string literal that stays
 * valid throughout the program.
 */
#include "platform/net/WebRequestResult.h"

namespace net {

std::string_view WebRequestResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    // Reached only by a value that matches no case above.
    return "Unknown";
}

}  // namespace net
