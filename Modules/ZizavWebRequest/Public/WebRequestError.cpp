/*
 * Translates the module's result codes into texts, and platform error numbers into those result
 * codes. The texts sit in an array indexed by code minus 2, so the order of the enum and the order
 * of the array must change together.
 */
#include "Modules/ZizavWebRequest/Public/WebRequestError.h"

namespace
{
// Entry 0 belongs to code 2; code 18 reads entry 16, "Redirect limit exceeded".
const char* const kWebErrorTexts[] = {
    "Unknown Error",
    "Backend Initialization Error",
    "Unsupported Protocol",
    "Malformed URL",
    "Cannot resolve proxy",
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Access denied",
    "Generic/unknown HTTP error",
    "Unable to write data",
    "Unable to read data",
    "Out of memory",
    "Request timeout",
    "Error during HTTP POST transmission",
    "Unable to complete SSL connection",
    "Request aborted",
    "Redirect limit exceeded",
    "Received no data in response",
    "Destination host does not support SSL",
    "Failed to transmit data",
    "Failed to receive data",
    "Destination host has an erroneous SSL certificate",
    "Unable to load SSL Cipher for verification",
    "SSL CA certificate error",
    "Unrecognized content-encoding",
    "Login failed",
    "SSL shutdown failed",
    "Redirect limit is invalid",
    "Encountered invalid redirect (missing Location header?)",
    "Cannot modify request at this time",
    "Header name contains invalid characters",
    "Header value contains invalid characters",
    "Cannot override system-specified headers",
    "Request already transmitted",
    "Invalid HTTP Method",
    "Not implemented",
    "No Internet Connection",
    "Response larger than the maximum length",
};
// Codes 2 to 39 need 39 - 2 + 1 = 38 texts. This catches a missing or extra entry, but not two
// that changed places.
static_assert(sizeof(kWebErrorTexts) / sizeof(kWebErrorTexts[0]) == kWebErrorResponseTooLarge - kWebErrorUnknown + 1);
}

// The range check comes before the subtraction's use as an index, so 0, 1, 40 and negative codes
// answer null.
const char* GetWebErrorString(std::int32_t code)
{
    if (code < kWebErrorUnknown || code > kWebErrorResponseTooLarge)
        return nullptr;
    return kWebErrorTexts[code - kWebErrorUnknown];
}

// For failures only: no input gives a success code, and even 0 comes out as kWebErrorUnknown.
std::int32_t WebErrorFromPlatformError(int platformCode)
{
    switch (platformCode)
    {
    case -999: return kWebErrorAborted;
    case -1001:
    case -72007: return kWebErrorTimeout;
    case -1003: return kWebErrorCannotResolveHost;
    case -1004: return kWebErrorCannotConnectToHost;
    case -1007: return kWebErrorTooManyRedirects;
    case -1009: return kWebErrorNoInternetConnection;
    case -1010: return kWebErrorInvalidRedirect;
    case -1015:
    case -1016: return kWebErrorUnrecognizedContentEncoding;
    case -1102: return kWebErrorReadError;
    case -1103: return kWebErrorResponseTooLarge;
    case -1200: return kWebErrorSSLCannotConnect;
    case -3003: return kWebErrorWriteError;
    case 122: return kWebErrorLoginFailed;
    case 300: return kWebErrorSSLNotSupported;
    case 303: return kWebErrorHeaderNameContainsInvalidCharacters;
    case 305: return kWebErrorMalformattedUrl;
    case 306: return kWebErrorCannotResolveProxy;
    default: break;
    }
    // Reached only by numbers without a case above. Both ends count: -1201 and -1206 are
    // certificate errors, -1207 is unknown, and -1200 has already been answered by the switch.
    if (platformCode <= -1201 && platformCode >= -1206)
        return kWebErrorSSLCertificateError;
    return kWebErrorUnknown;
}
