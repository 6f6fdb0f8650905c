#pragma once

#include "platform/net/WebRequest.h"

class WebRequestResultExtensions {
public:
    WebRequestResultExtensions() = delete;

    // Whether a finished request failed: a connection, protocol or data-processing error. Success
    // and a request still in progress are not errors.
    static bool IsError(const net::WebRequest& request);
};
