// The asset service (the assets' descriptions) and its CDN (their bytes, anonymous).
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
// The descriptions of the named assets (all of them for no names), with their CDN address;
// names it does not know are listed as failed and answered 404.
Response assetMetadata(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("request") || !body["request"].is_object() || !body["request"].contains("variables") ||
        !body["request"]["variables"].is_object() || !body["request"]["variables"].contains("app") ||
        !body["request"]["variables"]["app"].is_object())
        return ex.Problem(400, "asset request without the app's profile variables");
    std::vector<std::string> names;
    if (body.contains("names"))
    {
        if (!body["names"].is_array() || body["names"].empty())
            return ex.Problem(400, "asset names not a list of names");
        for (const auto& name : body["names"])
        {
            if (!name.is_string())
                return ex.Problem(400, "asset name not a string");
            names.push_back(name.get<std::string>());
        }
    }
    else
    {
        for (const auto& asset : ex.db.All("assets"))
            names.push_back(asset.key);
    }
    json listed = json::array();
    json failed = json::array();
    for (const std::string& name : names)
    {
        const auto asset = ex.db.Get("assets", name);
        if (!asset || !asset->contains("bytes"))
        {
            failed.push_back(name);
            continue;
        }
        listed.push_back(json {{"name", name}, {"hash", asset->value("hash", "")}, {"size", asset->value("size", 0)},
            {"cdnURL", ex.baseUrl + "/cdn/" + name}, {"url", ex.baseUrl + "/unused/" + name}});
    }
    return Answer(failed.empty() ? 200 : 404, json {{"assets", listed}, {"failedAssets", failed}});
}

// A byte range is cut by the HTTP server; its answer is 206, as HTTP has it for a range.
Response cdn(Exchange& ex)
{
    if (ex.request.HasHeader("Valmo-Access-Token"))
        return ex.Problem(400, "CDN download with the player's token");
    const auto asset = ex.db.Get("assets", ex.Group(1));
    if (!asset || !asset->contains("bytes"))
        return Error(404, "no asset");
    if (const int status = asset->value("downloadStatus", 0); status != 0)
        return Text(status, "text/plain", "refused");
    Response response = Text(ex.request.HasHeader("Range") ? 206 : 200, "application/octet-stream", Base64UrlDecode(asset->value("bytes", "")));
    response.headers.emplace_back("Accept-Ranges", "bytes");
    return response;
}
}

void RegisterAssetService(Router& router)
{
    router.Add("POST", "/apdrive/2/apps/{app}/assets", assetMetadata);
    router.Add("GET", "/cdn/(.+)", cdn);
}
}
