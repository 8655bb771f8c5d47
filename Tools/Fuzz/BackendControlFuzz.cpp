// The local backend's control endpoints on any body: the first line names the request ("POST
// faults", "PUT documents", ...), the rest is its body. Whatever the bytes, the backend answers
// (never 500, never a crash) with a JSON body or none, and goes on answering.
#include "Tools/Backend/BackendServer.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<backend::BackendServer> s_Server;
const char* const kToken = "fuzz-control-token";
int s_Inputs = 0;

void start()
{
    s_Server.reset();
    backend::BackendServer::Options options;
    options.controlToken = kToken;
    options.http.record = false;
    s_Server = std::make_unique<backend::BackendServer>(options);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t line = input.find('\n');
    const std::string head = input.substr(0, line);
    const size_t space = head.find(' ');
    if (space == std::string::npos || line == std::string::npos)
        return 0;
    // The documents and journal entries the inputs put stay in its memory: a new one now and then.
    if (++s_Inputs % 20000 == 0)
        start();
    backend::Request request;
    request.method = head.substr(0, space);
    request.path = "/_backend/" + head.substr(space + 1);
    request.target = request.path;
    request.headers = {{"Backend-Control-Token", kToken}, {"Content-Type", "application/json"}};
    request.body = input.substr(line + 1);
    const backend::Response response = s_Server->Serve(request);
    if (response.status >= 500)
        abort();
    const bool cbor = request.path == "/_backend/requests";
    if (!cbor && !response.body.empty() && backend::json::parse(response.body, nullptr, false).is_discarded())
        abort();
    // The faults a body set do not outlive it.
    backend::Request clear = request;
    clear.method = "DELETE";
    clear.path = clear.target = "/_backend/faults";
    clear.body = "{}";
    if (s_Server->Serve(clear).status != 204)
        abort();
    return 0;
}
