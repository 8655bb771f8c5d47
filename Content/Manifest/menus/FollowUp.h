#pragma once

namespace Manifest
{
// The results screen's follow-up panels, shown in the star rating's place: the bonus level a
// finish opened, a star milestone's reward, a part the level gave, a new place.
namespace FollowUp
{
// The root the panels find by name, and the four children from the screen down to the bonus
// level's pages.
inline constexpr const char* kRoot = "FollowUpPanels";
inline constexpr const char* kPagePath[4] = {kRoot, "FollowUpBoard", "FollowUpPages", "BonusPages"};
// The bonus level's page by episode: the fifth, the sixth, any other.
inline constexpr const char* kBonusPages[3] = {"BonusPageA", "BonusPageB", "BonusPageC"};
inline constexpr int kPageAEpisode = 4;
inline constexpr int kPageBEpisode = 5;
inline constexpr const char* kPlayButton = "BonusPlayButton";
inline constexpr const char* kPlayMethod = "GoToLevel";
inline constexpr const char* kPageLabel = "BonusLabel";
// A page's two states: the opened card (default) and the locked card before it opens.
inline constexpr const char* kOpenCard = "OpenCard";
inline constexpr const char* kLockedCard = "LockedCard";
inline constexpr const char* kPageSparkles = "PageSparkles";
inline constexpr const char* kUnlockTitle = "UnlockTitle";
inline constexpr const char* kUnlockTitleText = "Bonus level open!";
inline constexpr const char* kPlayText = "Play";
// The views the reward panels show.
inline constexpr const char* kPartView = "PartView";
inline constexpr const char* kMilestoneView = "MilestoneView";
inline constexpr const char* kMilestoneTitle = "MilestoneTitle";
inline constexpr const char* kMilestoneButton = "MilestoneButton";
inline constexpr const char* kMilestonePrefix = "+";
inline constexpr const char* kPartPrefix = "Part ";
inline constexpr const char* kPartTitleText = "New part!";
// The new place's page, its title (found in the scene by name) and its button's handler.
inline constexpr const char* kPlacePage = "PlacePage";
inline constexpr const char* kPlaceTitle = "PlaceTitle";
inline constexpr const char* kPlaceTitleText = "New place!";
inline constexpr const char* kPlaceButton = "PlaceButton";
inline constexpr const char* kPlaceHandler = "ReturnToMenu";
// The place flag a new place sets up its counter under.
inline constexpr const char* kPlaceCounter = "place.visits";
// The clips: the root grows in, a title pops, the decorations sway for as long as they show.
inline constexpr const char* kOpenClip = "FollowUpOpen";
inline constexpr const char* kTitleClip = "FollowUpTitlePop";
inline constexpr const char* kSwayClip = "FollowUpSway";
inline constexpr const char* kDecorations[2] = {"FollowUpRibbonLeft", "FollowUpRibbonRight"};
inline constexpr const char* kPlaceDecorations[2] = {"PlaceFlagLeft", "PlaceFlagRight"};
// Where the panels stand (the rating's place) and their card's size, in world units.
inline constexpr float kAt[3] = {-5.7f, 1.5f, -1.2f};
inline constexpr float kCardSize[2] = {3.0f, 2.6f};
// The sounds the bonus level's page and the new place's page open with, and their pitches (Hz).
inline constexpr const char* kUnlockPanelSound = "FollowUpUnlockChime";
inline constexpr const char* kPlacePanelSound = "FollowUpPlaceChime";
inline constexpr float kUnlockPanelPitch = 1046.0f;
inline constexpr float kPlacePanelPitch = 784.0f;
// The results screen's shared sounds: a chime per star effect (the first star's effect on a
// repeat run takes a later one), and the looping result tune by stars - 1, with their pitches (Hz).
inline constexpr const char* kStarSounds[3] = {"ResultStarChime1", "ResultStarChime2", "ResultStarChime3"};
inline constexpr float kStarSoundPitches[3] = {659.0f, 784.0f, 988.0f};
inline constexpr const char* kResultClips[3] = {"ResultTuneOneStar", "ResultTuneTwoStars", "ResultTuneThreeStars"};
inline constexpr float kResultClipPitches[3] = {392.0f, 523.0f, 659.0f};
// The results screen grants the catalogue's held item when an object with this tag (the
// engine's built-in "Respawn") has a child of this name; its analytics source.
inline constexpr const char* kHeldItemTag = "Respawn";
inline constexpr const char* kHeldItemChild = "HeldItem";
inline constexpr const char* kHeldItemSource = "results";
// The analytics of a follow-up: the event, its text's key and the separator of its text.
inline constexpr const char* kFollowUpEvent = "results_follow_up";
inline constexpr const char* kFollowUpKey = "follow_up";
inline constexpr const char* kSeparator = " - ";
}
}
