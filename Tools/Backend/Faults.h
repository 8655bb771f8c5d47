#pragma once

#include "Platform/Testing/LocalHttpServer.h"

#include <mutex>
#include <string>
#include <vector>

namespace backend
{
// A fault a test asks for. It applies to requests of `method` ("" any) whose path ends in
// `path` ("" any), `count` times (below 0: until cleared).
struct Fault
{
    enum class Kind
    {
        // Answers after `milliseconds`.
        Slow,
        // Sends the status line and headers, then closes the connection without the body.
        Drop,
        // Answers `status` with `body` instead of the service (a body is dropped for 204 and 304).
        Status,
        // The service's answer with its body cut into text that is not JSON.
        Malformed,
        // The service's answer with its "signature" member altered.
        BadSignature,
        // The request's access token counts as expired (401).
        ExpiredToken,
    };
    Kind kind = Kind::Status;
    std::string method;
    std::string path;
    int count = -1;
    int status = 500;
    std::string body;
    int milliseconds = 0;

    // The kind's name in the control endpoint's JSON ("slow", "drop", "status", "malformed",
    // "bad-signature", "expired-token"); false for an unknown name.
    static bool KindOf(const std::string& name, Kind& kind);
    static const char* NameOf(Kind kind);
};

// The faults set, in the order they were added.
class Faults
{
public:
    void Add(const Fault& fault);
    void Clear();
    void Clear(Fault::Kind kind);
    // The faults that apply to this request, each used up once; of Status faults only the first.
    std::vector<Fault> Take(const plat::testing::LocalHttpServer::Request& request);

private:
    std::mutex m_Mutex;
    std::vector<Fault> m_Faults;
};
}
