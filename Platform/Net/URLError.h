#pragma once

#include <string>

namespace plat
{
// The platform's URL error codes (its URL error domain), all negative.
enum URLErrorCode : int
{
    kURLErrorUnknown = -1,
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorHTTPTooManyRedirects = -1007,
    kURLErrorBadServerResponse = -1011,
    kURLErrorUserCancelledAuthentication = -1012,
    kURLErrorUserAuthenticationRequired = -1013,
    kURLErrorFileDoesNotExist = -1100,
    kURLErrorDataLengthExceedsMaximum = -1103,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateUntrusted = -1202,
    kURLErrorCannotLoadFromNetwork = -2000,
};

struct URLError
{
    int code = kURLErrorUnknown;
    std::string description;
};

// The URL error code for a libcurl result code (CURLcode).
int URLErrorCodeFromCurl(int curlCode);
}
