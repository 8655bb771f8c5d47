#pragma once

#include <atomic>
#include <cstdint>

// The result codes of web requests (0 and 1 mean no error) and their texts.
enum ZizavWebRequestError : std::int32_t
{
    kWebErrorOK = 0,
    kWebErrorOKCached = 1,
    kWebErrorUnknown = 2,
    kWebErrorSDKError = 3,
    kWebErrorUnsupportedProtocol = 4,
    kWebErrorMalformattedUrl = 5,
    kWebErrorCannotResolveProxy = 6,
    kWebErrorCannotResolveHost = 7,
    kWebErrorCannotConnectToHost = 8,
    kWebErrorAccessDenied = 9,
    kWebErrorGenericHttpError = 10,
    kWebErrorWriteError = 11,
    kWebErrorReadError = 12,
    kWebErrorOutOfMemory = 13,
    kWebErrorTimeout = 14,
    kWebErrorHTTPPostError = 15,
    kWebErrorSSLCannotConnect = 16,
    kWebErrorAborted = 17,
    kWebErrorTooManyRedirects = 18,
    kWebErrorReceivedNoData = 19,
    kWebErrorSSLNotSupported = 20,
    kWebErrorFailedToSendData = 21,
    kWebErrorFailedToReceiveData = 22,
    kWebErrorSSLCertificateError = 23,
    kWebErrorSSLCipherNotAvailable = 24,
    kWebErrorSSLCACertError = 25,
    kWebErrorUnrecognizedContentEncoding = 26,
    kWebErrorLoginFailed = 27,
    kWebErrorSSLShutdownFailed = 28,
    kWebErrorRedirectLimitInvalid = 29,
    kWebErrorInvalidRedirect = 30,
    kWebErrorCannotModifyRequest = 31,
    kWebErrorHeaderNameContainsInvalidCharacters = 32,
    kWebErrorHeaderValueContainsInvalidCharacters = 33,
    kWebErrorCannotOverrideSystemHeaders = 34,
    kWebErrorAlreadySent = 35,
    kWebErrorInvalidMethod = 36,
    kWebErrorNotImplemented = 37,
    kWebErrorNoInternetConnection = 38,
    // An answer longer than the request's maximum response length.
    kWebErrorResponseTooLarge = 39,
};

// The text of a code from 2 to 39; null for every other code.
const char* GetWebErrorString(std::int32_t code);

// The result code for a platform URL-loading error code.
std::int32_t WebErrorFromPlatformError(int platformCode);

inline bool IsWebError(std::int32_t code)
{
    return code >= kWebErrorUnknown;
}

// Stores the code while no error is recorded yet: the first error wins. Answers the value now
// held.
inline std::int32_t StoreWebResult(std::atomic<std::int32_t>& result, std::int32_t code)
{
    std::int32_t current = result.load();
    while (current < kWebErrorUnknown && !result.compare_exchange_weak(current, code))
    {
    }
    return result.load();
}
