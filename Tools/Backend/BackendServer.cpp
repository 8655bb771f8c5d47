#include "Tools/Backend/BackendServer.h"

#include "Tools/Backend/Codec.h"

#include <cstdio>

namespace backend
{
BackendServer::BackendServer(const Options& options)
    : m_Database(options.database)
    , m_Router(m_Database, options.settings)
    , m_ControlToken(options.controlToken)
    , m_Log(options.log)
{
    RegisterServices(m_Router);
    if (!options.documents.empty())
    {
        Database::Transaction transaction(m_Database);
        for (const json& document : options.documents)
            m_Database.Put(document["collection"].get<std::string>(), document["key"].get<std::string>(), document.value("key2", ""), document["value"]);
        transaction.Commit();
    }
    // Its peers are not trusted: slow or idle ones hold no other's worker, bodies are bounded.
    plat::testing::LocalHttpServer::Options http = options.http;
    http.guarded = true;
    m_Server = std::make_unique<plat::testing::LocalHttpServer>(http);
    m_Server->HandleOthers([this](const Request& request) { return Serve(request); });
}

BackendServer::~BackendServer() = default;

std::optional<json> BackendServer::ReadDocuments(const std::string& text, std::string* error)
{
    auto fail = [error](const std::string& reason) {
        if (error != nullptr)
            *error = reason;
        return std::optional<json>();
    };
    json documents = ParseJson(text);
    if (documents.is_discarded())
        return fail("the documents are not JSON");
    if (!documents.is_array())
        return fail("the documents are not a list");
    for (size_t i = 0; i < documents.size(); ++i)
    {
        const json& document = documents[i];
        const std::string which = "document " + std::to_string(i + 1);
        if (!document.is_object())
            return fail(which + " is not an object");
        const auto collection = document.find("collection");
        if (collection == document.end() || !collection->is_string() || collection->get<std::string>().empty())
            return fail(which + " has no collection");
        const auto key = document.find("key");
        if (key == document.end() || !key->is_string())
            return fail(which + " has no key");
        if (const auto key2 = document.find("key2"); key2 != document.end() && !key2->is_string())
            return fail(which + " has a key2 that is not a text");
        if (!document.contains("value"))
            return fail(which + " has no value");
    }
    return documents;
}

Response BackendServer::Serve(const Request& request)
{
    Response response;
    if (request.path.rfind("/_backend/", 0) != 0)
        response = m_Router.Serve(request, Url());
    else
        try
        {
            response = Control(request);
        }
        catch (const json::exception& failure)
        {
            // A member of the wrong type ("kind": 5): the body's fault, and nothing was written.
            response = Error(400, std::string("control body member of the wrong type: ") + failure.what());
        }
    if (m_Log)
        std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.path.c_str(), response.status);
    return response;
}

namespace
{
json requestJson(const Request& request)
{
    json headers = json::array();
    for (const auto& [name, value] : request.headers)
        headers.push_back(json::array({name, value}));
    return json {{"method", request.method}, {"path", request.path}, {"target", request.target}, {"headers", headers},
        {"body", json::binary(std::vector<std::uint8_t>(request.body.begin(), request.body.end()))}};
}
}

// The control endpoints: "GET health"; "POST faults" with one fault's JSON, "DELETE faults"
// (those of one "kind", or all);
// "PUT documents" {"collection", "key", "key2", "value"}, "DELETE documents" {"collection"[,
// "key"[, "key2"]]}; "POST journal" {"collection", "value"}; "GET requests" (when recording).
Response BackendServer::Control(const Request& request)
{
    if (m_ControlToken.empty())
        return Error(404, "not found");
    if (!SameSecret(request.Header("Backend-Control-Token"), m_ControlToken))
        return Error(401, "control token refused");
    const std::string what = request.path.substr(10);
    const json body = ParseJson(request.body.empty() ? std::string("{}") : request.body);
    if (!body.is_object())
        return Error(400, "control body not a JSON object");
    if (what == "health" && request.method == "GET")
        return Answer(200, json {{"status", "ok"}});
    if (what == "faults" && request.method == "DELETE")
    {
        Fault::Kind kind;
        if (!body.contains("kind"))
            m_Router.GetFaults().Clear();
        else if (Fault::KindOf(body.value("kind", ""), kind))
            m_Router.GetFaults().Clear(kind);
        else
            return Error(400, "unknown fault kind");
        return Bodiless(204);
    }
    if (what == "faults" && request.method == "POST")
    {
        Fault fault;
        if (!Fault::KindOf(body.value("kind", ""), fault.kind))
            return Error(400, "unknown fault kind");
        fault.method = body.value("method", "");
        fault.path = body.value("path", "");
        fault.count = body.value("count", -1);
        fault.status = body.value("status", 500);
        fault.body = body.value("body", "");
        fault.milliseconds = body.value("milliseconds", 0);
        m_Router.GetFaults().Add(fault);
        return Bodiless(204);
    }
    if (what == "requests" && request.method == "GET")
    {
        json list = json::array();
        for (const Request& recorded : m_Server->Requests())
            list.push_back(requestJson(recorded));
        return {200, {{"Content-Type", "application/cbor"}}, [&] {
                    const auto bytes = json::to_cbor(list);
                    return std::string(bytes.begin(), bytes.end());
                }()};
    }
    if ((what == "documents" || what == "journal") && body.value("collection", "").empty())
        return Error(400, "no collection");
    Database::Transaction transaction(m_Database);
    const std::string collection = body.value("collection", "");
    if (what == "documents" && request.method == "PUT" && body.contains("value"))
        m_Database.Put(collection, body.value("key", ""), body.value("key2", ""), body["value"]);
    else if (what == "documents" && request.method == "DELETE" && !body.contains("key"))
        m_Database.EraseAll(collection);
    else if (what == "documents" && request.method == "DELETE" && !body.contains("key2"))
        m_Database.EraseAllOf(collection, body.value("key", ""));
    else if (what == "documents" && request.method == "DELETE")
        m_Database.Erase(collection, body.value("key", ""), body.value("key2", ""));
    else if (what == "journal" && request.method == "POST" && body.contains("value"))
        m_Database.Append(collection, body["value"]);
    else
        return Error(404, "not found");
    transaction.Commit();
    return Bodiless(204);
}
}
