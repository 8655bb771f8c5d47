#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace net
{

enum Method : int
{
    GET = 0,
    HEAD = 1,
    POST = 2,
    PUT = 3,
    DELETE = 4,
};

// The values are the HTTP status numbers.
enum HttpStatusCode : int
{
    HTTP_OK = 200,
    HTTP_UNAUTHORIZED = 401,
    HTTP_NOT_FOUND = 404,
    HTTP_INTERNAL_SERVER_ERROR = 500,
};

// A fixed text for the 40 standard codes; "Unidentified HttpStatusCode" for any other.
const char* toString(HttpStatusCode code);

struct HttpResponse
{
    // Compiled once, in HttpTypes.cpp, rather than in every unit that passes a response on.
    HttpResponse();
    HttpResponse(const HttpResponse& other);
    HttpResponse(HttpResponse&& other) noexcept;
    HttpResponse& operator=(const HttpResponse& other);
    HttpResponse& operator=(HttpResponse&& other) noexcept;
    ~HttpResponse();

    int status = 0;
    // Empty when the request streamed its body to a receiver.
    std::string body;
    // After redirects.
    std::string url;
    // "Name: value" per header field.
    std::vector<std::string> headers;
    // Cookie-file lines: domain, "TRUE", path, secure, expiry (or empty), name, value.
    std::vector<std::string> cookies;
};

// A transport failure (platform code and description), or an error a caller makes itself.
struct HttpError
{
    HttpError(int code, const char* message)
        : code(code)
        , message(message ? message : "")
    {
    }
    int code;
    std::string message;
};

struct Progress
{
    using Clock = std::chrono::steady_clock;

    Progress();
    Progress& operator+=(unsigned long count);
    void setExpectedLength(unsigned long length);

    Clock::time_point start;
    Clock::time_point lastUpdate;
    uint32_t received;
    uint32_t expected;
};

} // namespace net
