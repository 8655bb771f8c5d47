// The ad server: ad requests answered from the placements' ads, tracking calls and the
// conversion report recorded, the tracked-games list; every call is a signed form POST. And the
// ads' content files.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
std::string fieldOf(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& name)
{
    for (const auto& [key, value] : fields)
    {
        if (key == name)
            return value;
    }
    return std::string();
}

// "{content}/" in an ad or a text content file stands for this server's content address, and
// "{tracking}/" for its tracking pixels' address, which stored documents cannot know (the port is
// chosen at start).
std::string withContentAddress(std::string text, const std::string& baseUrl)
{
    for (const auto& [mark, address] : {std::pair<std::string, std::string> {"{content}/", baseUrl + "/adcontent/"}, {"{tracking}/", baseUrl + "/adtrack/"}})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + address.size()))
            text.replace(at, mark.size(), address);
    return text;
}

Response adServer(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const std::string path = ex.Group(1);
    if (ex.request.Header("Content-Type").find("application/x-www-form-urlencoded") == std::string::npos)
        return ex.Problem(400, "ad server call without form body");
    // The installed-games list and the install report go without the ads user agent.
    if (path != "gameList" && path != "track/download" && ex.request.Header("User-Agent").empty())
        return ex.Problem(400, "ad server call without the ads user agent");
    const auto fields = FormPairs(ex.request.body);
    json recorded = json::array();
    for (const auto& [key, value] : fields)
        recorded.push_back(json::array({key, value}));
    ex.db.Append("adCalls", json {{"path", path}, {"playerId", playerId}, {"fields", recorded}});
    if (fieldOf(fields, "did").empty())
        return ex.Problem(400, "ad server call without the device id");
    if (path == "ad")
    {
        const auto ad = ex.db.Get("ads", fieldOf(fields, "ctx"));
        if (!ad)
            return Answer(200, json {{"nextAvailableSeconds", "60"}});
        json body = *ad;
        if (body.contains("content") && body["content"].is_string())
            body["content"] = withContentAddress(body["content"].get<std::string>(), ex.baseUrl);
        return Answer(200, body);
    }
    if (path == "gameList")
        return Answer(200, ex.db.Get("trackedGames", "").value_or(json {{"gameCount", 0}, {"ttl", 24}}));
    if (path == "track/download")
        return Answer(200, json::object());
    if (path.rfind("track/", 0) == 0)
    {
        const auto unseen = ex.db.Get("settings", "unseenAds");
        if (unseen && unseen->is_number_integer() && unseen->get<int>() >= 0)
            return Answer(200, json {{"unseenAds", unseen->get<int>()}});
        return Text(200, "text/plain", "OK");
    }
    return Error(404, "not found");
}

// The type a web view needs to show a page or an image, or a client to read a record; bytes of
// any other kind stay opaque.
const char* contentTypeOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (extension == "html" || extension == "htm")
        return "text/html; charset=utf-8";
    if (extension == "png")
        return "image/png";
    if (extension == "svg")
        return "image/svg+xml";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "mp4")
        return "video/mp4";
    if (extension == "xml")
        return "application/xml";
    if (extension == "json")
        return "application/json";
    return "application/octet-stream";
}

Response adContent(Exchange& ex)
{
    const auto content = ex.db.Get("adContents", ex.Group(1));
    if (!content)
        return Error(404, "no ad content");
    const char* type = contentTypeOf(ex.Group(1));
    std::string bytes = Base64UrlDecode(content->value("bytes", ""));
    if (std::string(type).rfind("text/", 0) == 0 || std::string(type) == "application/xml" || std::string(type) == "application/json")
        bytes = withContentAddress(std::move(bytes), ex.baseUrl);
    return Text(200, type, bytes);
}
}

void RegisterAdService(Router& router)
{
    router.Add("POST", "/ads/1\\.0/(.+)", adServer);
    router.Add("GET", "/adcontent/(.+)", adContent);
}
}
