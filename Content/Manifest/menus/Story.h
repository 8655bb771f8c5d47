#pragma once

namespace Manifest
{
// The story slideshow: the suffix of its seen value (after the scene's name), the progress key
// its next-level step consults, its analytics names and the slides' colour property.
namespace Story
{
inline constexpr const char* kSeenSuffix = "_storySeen";
inline constexpr const char* kNextLevelGateKey = "cobblecart.storyGate";
inline constexpr const char* kInfoPanelEvent = "story_info_panel";
inline constexpr const char* kInfoPanelParameter = "action";
inline constexpr const char* kInfoPanelShown = "shown";
inline constexpr const char* kInfoPanelHidden = "hidden";
inline constexpr const char* kSlideColorProperty = "_Color";
}

// The story scene played before the episode's first level: its scene, the selection screen's
// seen key, three slides of 1536 by 768 pixels (taller than the menus' view, which they fill from
// its left edge) with their captions, the continue, information and link buttons, and the sound
// cues (time, pitch) of its chimes.
namespace StoryScene
{
inline constexpr const char* kScene = "Story";
inline constexpr const char* kCutsceneSeenKey = "cobblecart.story.played";
inline constexpr const char* kScreen = "StoryScreen";
inline constexpr int kSlideCount = 3;
inline constexpr const char* kSlideNames[kSlideCount] = {"StorySlideMorning", "StorySlideHill", "StorySlideWorkshop"};
inline constexpr const char* kSlideCaptions[kSlideCount] = {"Every morning the little cart waits in the meadow.",
    "One day it rolls over the hill to see the world.", "Build it a machine and bring it home!"};
inline constexpr const char* kCaption = "Caption";
inline constexpr int kSlidePixels[2] = {1536, 768};
inline constexpr int kSlideTexture[2] = {512, 256};
inline constexpr float kSlideSpeed = 2.0f;
inline constexpr float kSlideFadeSpeed = 1.0f;
inline constexpr const char* kContinueButton = "StoryContinue";
inline constexpr const char* kContinueText = "Continue";
inline constexpr float kContinueAt[2] = {6.2f, -4.9f};
inline constexpr const char* kInfoButton = "StoryInfo";
inline constexpr const char* kInfoText = "About";
inline constexpr const char* kInfoPanel = "StoryInfoPanel";
inline constexpr const char* kInfoPanelText = "Cobblecart:\na story of wheels and wood.";
inline constexpr const char* kInfoCloseButton = "StoryInfoClose";
inline constexpr const char* kInfoCloseText = "Close";
inline constexpr const char* kLinkButton = "StoryLink";
inline constexpr const char* kLinkText = "More";
inline constexpr float kButtonScale = 1.0f;
// A button's plate and the size of its name, which the plate holds with a margin either side.
inline constexpr float kButtonSize[2] = {2.6f, 0.9f};
inline constexpr float kButtonTextSize = 0.14f;
inline constexpr float kCaptionAt[2] = {6.0f, -4.1f};
// Small enough that the longest caption fits a 4:3 screen's width.
inline constexpr float kCaptionSize = 0.17f;
inline constexpr int kCueCount = 3;
inline constexpr const char* kCueNames[kCueCount] = {"StoryChimeMorning", "StoryChimeHill", "StoryChimeWorkshop"};
inline constexpr float kCueTimes[kCueCount] = {0.5f, 9.0f, 18.0f};
inline constexpr float kCuePitches[kCueCount] = {523.25f, 659.25f, 783.99f};
inline constexpr float kCueVolume = 0.8f;
}
} // namespace Manifest
