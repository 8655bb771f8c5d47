/*
 * Serves canned JSON answers from a local HTTP server, with optional latency, injected failures
 * and a token check. Serve runs for each registered route and reads its state under the mutex that
 * the setters take.
 */
#include "Platform/Testing/CloudBackendFake.h"

#include <chrono>
#include <thread>

namespace plat::testing
{
CloudBackendFake::CloudBackendFake() = default;

void CloudBackendFake::Answer(const std::string& method, const std::string& path, int status, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A repeated call for the same method and path replaces the answer, since Serve looks it up at
    // request time.
    m_Answers[{method, path}] = {status, body};
    m_Server.Handle(method, path, [this, method](const LocalHttpServer::Request& r) { return Serve(method, r); });
}

void CloudBackendFake::RequireToken(const std::string& token)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Token = token;
}

void CloudBackendFake::FailNext(int count, int status)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Replaces what is left of an earlier count and does not add to it.
    m_FailCount = count;
    m_FailStatus = status;
}

void CloudBackendFake::SetLatencyMilliseconds(int milliseconds)
{
    m_LatencyMs = milliseconds;
}

std::vector<LocalHttpServer::Request> CloudBackendFake::RequestsTo(const std::string& path) const
{
    std::vector<LocalHttpServer::Request> matching;
    for (auto& request : m_Server.Requests())
    {
        if (request.path == path)
            matching.push_back(request);
    }
    return matching;
}

LocalHttpServer::Response CloudBackendFake::Serve(const std::string& method, const LocalHttpServer::Request& request)
{
    // Sleeps before taking the lock, so a slow answer does not hold up setters or other requests.
    if (const int latency = m_LatencyMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(latency));
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::vector<std::pair<std::string, std::string>> json = {{"Content-Type", "application/json"}};
    // Injected failures come before the token check, so a request with a wrong token also uses one
    // up.
    if (m_FailCount > 0)
    {
        --m_FailCount;
        return {m_FailStatus, json, "{\"error\":\"injected\"}"};
    }
    std::string token = request.Header("Valmo-Access-Token");
    // Strips leading spaces: "  abc" becomes "abc", and a value of spaces alone becomes empty.
    token.erase(0, token.find_first_not_of(' ') == std::string::npos ? token.size() : token.find_first_not_of(' '));
    if (!m_Token.empty() && token != m_Token)
        return {401, json, "{\"error\":\"unauthorized\"}"};
    auto it = m_Answers.find({method, request.path});
    if (it == m_Answers.end())
        return {404, json, "{\"error\":\"not found\"}"};
    return {it->second.first, json, it->second.second};
}
}
