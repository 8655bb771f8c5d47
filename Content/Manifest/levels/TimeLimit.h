#pragma once

namespace Manifest
{
// The timed level's remaining time under the level camera's upper right corner, the extra-time
// offer below it and the countdown of granted seconds between them; the level with a limit.
namespace TimeLimit
{
inline constexpr const char* kLabelObject = "TimeLimitLabel";
inline constexpr const char* kLabelRoot = "TimeLimitRoot";
inline constexpr const char* kLabelText = "TimeLimitText";
inline constexpr const char* kLabelShadow = "TimeLimitShadow";
inline constexpr const char* kSign = "-";
inline constexpr const char* kSeparator = ".";
inline constexpr float kLabelAt[2] = {5.6f, 5.0f};
inline constexpr const char* kCountdownObject = "ExtraTimeCountdown";
inline constexpr const char* kCountdownPanel = "CountdownPanel";
inline constexpr const char* kCountdownText = "CountdownText";
inline constexpr const char* kCountdownShadow = "CountdownShadow";
inline constexpr const char* kCountdownPrefix = "+";
inline constexpr float kCountdownAt[2] = {5.6f, 4.4f};
inline constexpr const char* kOfferObject = "ExtraTimeOffer";
inline constexpr const char* kOfferLabel = "OfferLabel";
inline constexpr const char* kOfferShadow = "OfferLabelShadow";
inline constexpr const char* kOfferFormat = "+{0}s";
inline constexpr const char* kOfferMethod = "OnButtonPressed";
inline constexpr float kOfferAt[2] = {5.6f, 2.6f};
inline constexpr float kOfferSize = 1.4f;
inline constexpr float kCharacterSize = 0.12f;
inline constexpr float kShadowOffset = 0.04f;
inline constexpr float kPanelSize[2] = {2.4f, 0.6f};
inline constexpr unsigned char kTextColour[4] = {255, 255, 255, 255};
inline constexpr unsigned char kShadowColour[4] = {40, 35, 30, 200};
inline constexpr unsigned char kPanelColours[2][4] = {{70, 120, 200, 235}, {30, 55, 110, 235}};
inline constexpr unsigned char kOfferColours[2][4] = {{250, 200, 70, 255}, {200, 120, 30, 255}};
// The second level of the episode runs against the clock.
inline constexpr const char* kTimedLevel = "Brook";
inline constexpr float kTimedLevelLimit = 20.0f;
}
} // namespace Manifest
