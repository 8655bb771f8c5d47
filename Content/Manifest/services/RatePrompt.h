#pragma once

namespace Manifest
{
// The rating prompt: its object, its two saved values, its four texts and the index text of the
// rating button.
namespace RatePrompt
{
inline constexpr const char* kObject = "RatePrompt";
inline constexpr const char* kAnsweredKey = "cobblecart.rate.answered";
inline constexpr const char* kCounterKey = "cobblecart.rate.starts";
inline constexpr const char* kTitleKey = "RATE_TITLE";
inline constexpr const char* kMessageKey = "RATE_MESSAGE";
inline constexpr const char* kRateKey = "RATE_BUTTON_RATE";
inline constexpr const char* kLaterKey = "RATE_BUTTON_LATER";
inline constexpr const char* kRateButtonIndex = "1";
}
} // namespace Manifest
