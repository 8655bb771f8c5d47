#pragma once

namespace Manifest
{
// The main menu's first-run hint over the play button and the settings panel's link buttons.
namespace MenuLinks
{
inline constexpr const char* kPlayGlow = "PlayHintGlow";
inline constexpr const char* kPlayTarget = "PlayHintTarget";
inline constexpr const char* kHand = "MenuHintHand";
inline constexpr const char* kHandPicture = "MenuHintHandPicture";
inline constexpr const char* kMarker = "MenuHintMarker";
inline constexpr const char* kMarkerPicture = "MenuHintMarkerPicture";
// The gesture ends five units above its target: the pictures hang that far below their objects.
inline constexpr float kPictureDrop = 5.0f;
inline constexpr float kHandHeight = 2.2f;
inline constexpr float kMarkerSize = 1.1f;
inline constexpr float kGlowSize[2] = {6.0f, 2.6f};
// Six buttons in two rows, a third of a button's size smaller, each opening one link kind.
inline constexpr float kButtonScale = 0.6f;
inline constexpr const char* kButtonNames[6] = {"NewsLink", "PrivacyLink", "TermsLink", "WebsiteLink", "CreditsLink", "SupportLink"};
inline constexpr const char* kButtonTexts[6] = {"News", "Privacy", "Terms", "Website", "Credits", "Support"};
inline constexpr int kButtonKinds[6] = {1, 3, 4, 0, 5, 2};
inline constexpr float kButtonAt[6][2] = {{-3.1f, 1.9f}, {0.0f, 1.9f}, {3.1f, 1.9f}, {-3.1f, -1.0f}, {0.0f, -1.0f}, {3.1f, -1.0f}};
}
} // namespace Manifest
