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
}
} // namespace Manifest
