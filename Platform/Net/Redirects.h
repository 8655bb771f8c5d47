#pragma once

#include "Platform/Net/URL.h"
#include "Platform/Net/URLRequest.h"

#include <optional>
#include <string>

namespace plat
{
// The one rule by which URL connections and URL sessions follow redirects.

// 301, 302, 303, 307 and 308.
bool IsRedirectStatus(int status);

// Same scheme, host and port (the scheme's default port when none is given).
bool SameOrigin(const URL& a, const URL& b);

// Where a redirect response of a request to `from` leads, when it may be followed: its Location
// resolved against `from`, to http or https only, and never from https to plain http. None for
// any other response; such a redirect is the answer itself.
std::optional<URL> FollowableRedirect(const std::string& from, const URLResponse& response);

// The request sent to a followable redirect's target: a 303 (or a 301 or 302 after a POST)
// becomes a GET (a HEAD stays one) without its body; to another origin only the header fields
// that carry no credential travel (no authorization, cookie or access token of the caller).
URLRequest RedirectedRequest(const URLRequest& request, const URL& target, int status);
}
