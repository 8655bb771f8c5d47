/*
 * Translates libcurl's result codes into the platform's URL error codes, so that delegates see one
 * set of numbers whatever the transport reports.
 */
#include "Platform/Net/URLError.h"

#include <curl/curl.h>

namespace plat
{
// Several libcurl codes share one platform code, so the way back is not unique; callers that need
// the detail take libcurl's text as well.
int URLErrorCodeFromCurl(int curlCode)
{
    switch (curlCode)
    {
    case CURLE_OK:
        return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kURLErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT:
        return kURLErrorBadURL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return kURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return kURLErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return kURLErrorTimedOut;
    case CURLE_TOO_MANY_REDIRECTS:
        return kURLErrorHTTPTooManyRedirects;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING:
        return kURLErrorBadServerResponse;
    // An empty answer, a body that broke off and a failed send or receive all mean that an
    // existing connection was lost.
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return kURLErrorNetworkConnectionLost;
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return kURLErrorFileDoesNotExist;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
        return kURLErrorSecureConnectionFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return kURLErrorServerCertificateUntrusted;
    case CURLE_LOGIN_DENIED:
        return kURLErrorUserAuthenticationRequired;
    // libcurl reports this when a progress callback returns nonzero.
    case CURLE_ABORTED_BY_CALLBACK:
        return kURLErrorCancelled;
    default:
        return kURLErrorUnknown;
    }
}
}
