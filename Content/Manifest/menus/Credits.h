#pragma once

namespace Manifest
{
// The credits screen: a panel of the main menu opened from the settings, its roll and sections.
namespace Credits
{
inline constexpr const char* kDefaultTitle = "Credits";
inline constexpr const char* kShadowNameSuffix = " Shadow";
inline constexpr const char* CameraTag = "MainCamera";
inline constexpr const char* WheelAxisName = "Mouse ScrollWheel";
inline constexpr const char* CreditsAchievementKey = "cobblecart.credits";
// The object whose panel the credits screen opens by name.
inline constexpr const char* PanelObjectName = "CreditsNamedPanel";
inline constexpr const char* kPanel = "CreditsPanel";
inline constexpr const char* kButton = "CreditsButton";
inline constexpr const char* kButtonText = "Credits";
inline constexpr const char* kRollParent = "CreditsWindow";
inline constexpr const char* kRoll = "CreditsRoll";
inline constexpr const char* kTextTemplate = "CreditsText";
inline constexpr const char* kEndSection = "99 End";
// Where the window's parent sits: the roll's start (y 25) puts the first title just under the
// frame's window, so the text rises into it at once rather than after seconds of an empty frame.
inline constexpr float kRollParentY = -25.0f - 3.75f;
inline constexpr float kLineCharacterSize = 0.1f;
inline constexpr float kTitleCharacterSize = 0.14f;
struct Section
{
    const char* name;
    const char* title;
    const char* lines[4];
};
// Sorted by their names on the screen.
inline constexpr Section kSections[] = {
    {"01 Game", "Cobblecart", {"A physics puzzle game", "of carts and contraptions", nullptr, nullptr}},
    {"02 Design", "Design", {"The Cobblecart team", nullptr, nullptr, nullptr}},
    {"03 Programming", "Programming", {"Engine and game", "The Cobblecart team", nullptr, nullptr}},
    {"04 Art", "Art and Sound", {"Drawn and mixed by code", "Text in DejaVu Sans", nullptr, nullptr}},
    {"05 Thanks", "Thanks", {"Everyone who played", "and built a cart", nullptr, nullptr}},
};
// The empty last section lies this far below the top, so that the last lines leave the screen
// before the roll starts over.
inline constexpr float kEndSectionDepth = 40.0f;
// The version line in the panel's corner: two plates pulsing in a loop, the text and its shadow.
inline constexpr const char* LabelObjectA = "CreditsVersionPlate";
inline constexpr const char* LabelObjectB = "CreditsVersionShadowPlate";
inline constexpr const char* LabelAnimationA = "CreditsVersionPulse";
inline constexpr const char* LabelAnimationB = "CreditsVersionShadowPulse";
inline constexpr const char* VersionLabelA = "CreditsVersionText";
inline constexpr const char* VersionLabelB = "CreditsVersionShadowText";
// {0}: the client version; {1}: the build.
inline constexpr const char* VersionFormat = "Version {0} ({1})";
inline constexpr const char* kPrivacyButton = "CreditsPrivacyButton";
inline constexpr const char* kPrivacyButtonText = "Privacy";
// The privacy page's parameter naming the signed-in player.
inline constexpr const char* PlayerIdKey = "playerId";
// The wooden frame around the roll: nine pieces round a size, and a post on either side.
inline constexpr const char* kFrame = "CreditsFrame";
inline constexpr const char* kFramePieceNames[9] = {"FrameTopLeft", "FrameTop", "FrameTopRight", "FrameRight", "FrameBottomRight", "FrameBottom", "FrameBottomLeft", "FrameLeft", "FrameCentre"};
inline constexpr const char* kFrameSideNames[2] = {"FrameRightPost", "FrameLeftPost"};
inline constexpr float kFrameWidth = 15.0f;
inline constexpr float kFrameHeight = 10.0f;
inline constexpr float kFrameY = 0.9f;
}
} // namespace Manifest
