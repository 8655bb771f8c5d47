#pragma once

#include "Platform/Testing/LocalHttpServer.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat::testing
{
// A stand-in for the cloud services on 127.0.0.1: JSON answers registered by method and path,
// a required access token (answered 401 when "Valmo-Access-Token" differs), injected server
// errors and latency, and every request recorded.
class CloudBackendFake
{
public:
    CloudBackendFake();

    // Answers `method` `path` with `status` and the JSON `body`.
    void Answer(const std::string& method, const std::string& path, int status, const std::string& body);
    // Requests to `path` (empty: all) must carry this token; "" accepts any.
    void RequireToken(const std::string& token);
    // The next `count` requests are answered with `status` (e.g. 500) and an error body.
    void FailNext(int count, int status);
    // Every answer waits this long first.
    void SetLatencyMilliseconds(int milliseconds);

    std::string URL(const std::string& path = "") const { return m_Server.URL(path); }
    std::vector<LocalHttpServer::Request> Requests() const { return m_Server.Requests(); }
    std::vector<LocalHttpServer::Request> RequestsTo(const std::string& path) const;

private:
    LocalHttpServer::Response Serve(const std::string& method, const LocalHttpServer::Request& request);

    mutable std::mutex m_Mutex;
    std::map<std::pair<std::string, std::string>, std::pair<int, std::string>> m_Answers;
    std::string m_Token;
    int m_FailCount = 0;
    int m_FailStatus = 500;
    std::atomic<int> m_LatencyMs {0};
    // Last, so it is destroyed first: its thread stops before the state its handlers read goes.
    LocalHttpServer m_Server;
};
}
