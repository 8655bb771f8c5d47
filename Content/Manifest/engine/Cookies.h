#pragma once

namespace Manifest
{
// The spot lights' default cookie in the built-in resources, under the name the engine asks for:
// a round spot, white in its middle and fading to clear at its rim.
namespace Cookies
{
inline constexpr const char* kSoftCookie = "Soft.psd";
inline constexpr long long kSoftCookieID = 10762;
inline constexpr int kSoftCookieSize = 64;
// A light's own cookie among the resources: its left half opaque, its right half clear, so a
// directional light through it lights the ground in stripes.
inline constexpr const char* kStripes = "StripesCookie";
inline constexpr const char* kStripesResource = "Cookies/StripesCookie";
inline constexpr int kStripesSize = 64;
}
} // namespace Manifest
