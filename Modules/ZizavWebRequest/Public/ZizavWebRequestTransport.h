#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class DownloadHandler;
class HeaderHelper;
class StatusHelper;
class UploadHandler;
class ZizavWebRequest;

// What one send of a request hands its transport.
struct TransportRequest
{
    EngineString url;
    std::uint32_t timeout = 0;               // milliseconds, 0 for none
    std::uint64_t maximumResponseLength = 0; // bytes of one answer's body, 0 for none
    std::int32_t method = 0;
    EngineString customMethod;
    bool chunked = false;
    const HeaderHelper* headers = nullptr;
    UploadHandler* upload = nullptr; // null when the body is not to be sent
    DownloadHandler* download = nullptr;
    StatusHelper* response = nullptr; // the record just appended for this send
    ZizavWebRequest* request = nullptr;
};

// Carries a request's exchanges. An asynchronous transport calls the request's
// OnTransportDone exactly once per send.
class ZizavWebRequestTransport
{
public:
    virtual ~ZizavWebRequestTransport() = default;
    virtual void Abort() = 0;
    virtual void ReleaseConnection() = 0;
    virtual void Cancel() = 0;
    virtual std::int32_t GetError() const = 0;
    virtual std::int32_t Send(TransportRequest& record) = 0;
    virtual std::int32_t GetErrorAfterResponse() const = 0;
    virtual std::int32_t GetResponseCode() const = 0;
    virtual bool IsSynchronous() const = 0;
};

// A "file://" URL with an empty host (three slashes), "localhost" or "127.0.0.1".
bool IsLocalFileUrl(const char* url);
