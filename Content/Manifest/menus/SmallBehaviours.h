#pragma once

namespace Manifest
{
// The timed offer dialog's child that goes once the offer ran out, its text then and the
// countdown's format; the part count indicator's jittering child, its two looks for the
// game mode's flag and the achievement the indicators of two part types report.
namespace SmallBehaviours
{
inline constexpr const char* kOfferButtons = "OfferButtons";
inline constexpr const char* kOfferExpiredText = "The offer has ended";
// Hours, minutes and seconds: "5:07:09".
inline constexpr const char* kOfferCountdownFormat = "%d:%02d:%02d";
inline constexpr const char* kIndicatorChild = "Marker";
inline constexpr const char* kIndicatorFlagOn = "IndicatorOn";
inline constexpr const char* kIndicatorFlagOff = "IndicatorOff";
inline constexpr const char* kIndicatorAchievement = "partCollector";
// Parts of the indicator's type the machine must hold for it.
inline constexpr int kIndicatorAchievementThreshold = 3;
}
} // namespace Manifest
