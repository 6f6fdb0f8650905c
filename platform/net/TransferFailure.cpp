/*
 * Puts failed requests into words, along two separate paths. A transfer that broke off is
 * translated from the library's code into an outcome and a fixed text; an answer that arrived
 * whole with an error status gets its text from the status line, completed from a small table of
 * reason phrases.
 */
#include "platform/net/TransferFailure.h"

#include <curl/curl.h>

namespace net::detail {

Failure DescribeTransferFailure(int code) {
    using R = WebRequestResult;
    switch (static_cast<CURLcode>(code)) {
        case CURLE_COULDNT_CONNECT:
            return {R::ConnectionError, "Cannot connect to destination host"};
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return {R::ConnectionError, "Cannot resolve destination host"};
        case CURLE_OPERATION_TIMEDOUT:
            return {R::ConnectionError, "Request timeout"};
        // The library reports this when a callback asks it to stop.
        case CURLE_ABORTED_BY_CALLBACK:
            return {R::ConnectionError, "Request aborted"};
        case CURLE_FILE_COULDNT_READ_FILE:
        case CURLE_READ_ERROR:
            return {R::ConnectionError, "Cannot read file"};
        case CURLE_PEER_FAILED_VERIFICATION:
            return {R::ConnectionError, "Cannot verify destination host certificate"};
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return {R::ConnectionError, "Unable to complete SSL connection"};
        case CURLE_UNSUPPORTED_PROTOCOL:
            return {R::ConnectionError, "Unsupported protocol"};
        case CURLE_URL_MALFORMAT:
            return {R::ConnectionError, "Malformed address"};
        case CURLE_GOT_NOTHING:
            return {R::ConnectionError, "Empty reply from server"};
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return {R::ConnectionError, "Connection lost"};
        // From here the outcome changes: bytes did arrive, but could not be decoded or stored.
        case CURLE_BAD_CONTENT_ENCODING:
            return {R::DataProcessingError, "Cannot decode received data"};
        // Also the code for a body callback that takes fewer bytes than offered. The worker's size
        // limit ends a transfer that way too, but Finish tests its tooLarge flag before it asks
        // for this text.
        case CURLE_WRITE_ERROR:
            return {R::DataProcessingError, "Cannot write downloaded data to file"};
        case CURLE_TOO_MANY_REDIRECTS:
            return {R::ProtocolError, "Too many redirects"};
        default:
            // Codes without a text of their own keep the library's description and count as
            // connection errors.
            return {R::ConnectionError, curl_easy_strerror(static_cast<CURLcode>(code))};
    }
}

std::string StandardReasonPhrase(long status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 413:
            return "Payload Too Large";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        // An empty phrase tells callers to add nothing, so a status such as 418 stays a bare
        // number.
        default:
            return "";
    }
}

std::string ProtocolErrorText(const std::string& statusLine, long status) {
    // Without a status line one is made up from the number, so 503 starts as "HTTP 503" and ends
    // as "HTTP 503 Service Unavailable".
    std::string text = statusLine.empty() ? "HTTP " + std::to_string(status) : statusLine;
    const auto code = std::to_string(status);
    // A line that ends in the code has no phrase: "HTTP/2 404" gains " Not Found", while "HTTP/1.1
    // 404 Not Found" stays as received. The size is tested first because the unsigned subtraction
    // would wrap on a text shorter than the code.
    const bool endsWithCode = text.size() >= code.size() &&
                              text.compare(text.size() - code.size(), code.size(), code) == 0;
    if (endsWithCode) {
        const auto reason = StandardReasonPhrase(status);
        if (!reason.empty()) text += " " + reason;
    }
    return text;
}

}  // namespace net::detail
