#include "Platform/Net/Redirects.h"

#include <strings.h>

namespace plat
{
namespace
{
bool IsWebScheme(const std::string& scheme)
{
    return strcasecmp(scheme.c_str(), "http") == 0 || strcasecmp(scheme.c_str(), "https") == 0;
}

int PortOf(const URL& url)
{
    return url.Port().value_or(strcasecmp(url.Scheme().c_str(), "https") == 0 ? 443 : 80);
}

// The header fields that may travel to another origin; every other field a caller set
// (access tokens, authorization, cookies) stays with the origin it was meant for.
bool TravelsAcrossOrigins(const std::string& name)
{
    static const char* const kHarmless[] = {"Accept", "Accept-Encoding", "Accept-Language", "Cache-Control",
        "Content-Language", "Content-Type", "Pragma", "User-Agent"};
    for (const char* harmless : kHarmless)
        if (strcasecmp(name.c_str(), harmless) == 0)
            return true;
    return false;
}
}

bool IsRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool SameOrigin(const URL& a, const URL& b)
{
    return strcasecmp(a.Scheme().c_str(), b.Scheme().c_str()) == 0 && strcasecmp(a.Host().c_str(), b.Host().c_str()) == 0 &&
           PortOf(a) == PortOf(b);
}

std::optional<URL> FollowableRedirect(const std::string& from, const URLResponse& response)
{
    const std::string* location = response.headers.Find("Location");
    if (!IsRedirectStatus(response.statusCode) || location == nullptr)
        return std::nullopt;
    const std::optional<URL> origin = URL::Parse(from);
    std::optional<URL> target = origin ? origin->Resolve(*location) : std::nullopt;
    if (!target || !IsWebScheme(target->Scheme()))
        return std::nullopt;
    if (strcasecmp(origin->Scheme().c_str(), "https") == 0 && strcasecmp(target->Scheme().c_str(), "https") != 0)
        return std::nullopt;
    return target;
}

URLRequest RedirectedRequest(const URLRequest& request, const URL& target, int status)
{
    URLRequest next = request;
    next.url = target.AbsoluteString();
    if (status == 303 || ((status == 301 || status == 302) && request.method == "POST"))
    {
        next.method = request.method == "HEAD" ? "HEAD" : "GET";
        next.body.reset();
        next.bodyStream.reset();
        for (const char* field : {"Content-Length", "Content-Type", "Transfer-Encoding"})
            next.headers.Remove(field);
    }
    const std::optional<URL> from = URL::Parse(request.url);
    if (!from || !SameOrigin(*from, target))
    {
        HeaderFields kept;
        for (const auto& [name, value] : next.headers.Entries())
            if (TravelsAcrossOrigins(name))
                kept.Set(name, value);
        next.headers = kept;
    }
    return next;
}
}
