// The app configuration service: the configuration a test or operator set, signed.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

#include <openssl/evp.h>

namespace backend
{
namespace
{
// The configuration as URL-safe Base64 with its HMAC-SHA256 under the signing key.
Response configuration(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("request") || !body["request"].is_object() || !body["request"].contains("variables") ||
        !body["request"]["variables"].is_object() || !body["request"]["variables"].contains("app") ||
        !body["request"]["variables"]["app"].is_object())
        return ex.Problem(400, "configuration request without the app's variables");
    const auto set = ex.db.Get("appConfiguration", "");
    if (!set)
        return Error(404, "no configuration");
    const std::string text = Base64Url(set->value("text", ""), true);
    return Answer(200, json {{"configuration", text}, {"signature", Base64Url(Hmac(EVP_sha256(), ex.settings.SigningKey(), text), false)}});
}
}

void RegisterConfigurationService(Router& router)
{
    router.Add("POST", "/configmaster/1/apps/{app}/config", configuration);
}
}
