#pragma once

#include <string>

#include "platform/net/WebRequestResult.h"

namespace net::detail {

struct Failure {
    WebRequestResult result;
    std::string text;
};

// The outcome and text of a transfer that the transfer library ended with `code` (not CURLE_OK).
Failure DescribeTransferFailure(int code);

// "HTTP/1.1 404 Not Found": the status line as received, completed with the usual reason phrase
// when the server sent none (HTTP/2 has none).
std::string ProtocolErrorText(const std::string& statusLine, long status);

// The usual reason phrase of an HTTP status, or "" for an unknown one.
std::string StandardReasonPhrase(long status);

}  // namespace net::detail
