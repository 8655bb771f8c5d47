#pragma once

#include <cstdint>

namespace Manifest
{
// The level flow's fixed scenes and texts of the places it names.
namespace Flow
{
inline constexpr const char* kScreen6Scene = "Shop";
inline constexpr const char* kAlternateLevelScene = "MeadowAlt";
inline constexpr const char* kScreen8Scene = "DebugMenu";
inline constexpr const char* kScreen9Scene = "SequenceSelect";
inline constexpr const char* kScreen10Scene = "Leagues";
inline constexpr const char* kScreen11Scene = "Items";
inline constexpr const char* kScreen12Scene = "Credits";
inline constexpr const char* kScreen10Place = "League";
inline constexpr const char* kScreen11Place = "Collection";
inline constexpr const char* kDefaultPlaceName = "Unknown";
inline constexpr const char* kPlaceSeparator = " - ";
inline constexpr const char* kUnknownEpisodeName = "Episode";
inline constexpr const char* kCustomEpisodeName = "Custom";
inline constexpr const char* kSequenceEpisodeName = "Sequence";
inline constexpr const char* kOtherLevelLabel = "Level";
inline constexpr const char* kDefaultSequenceKey = "S_01";
// Scenes loaded as cutscenes that never wait for a level's content bundle.
inline constexpr const char* kBundleFreeScenes[] = {"StoryIntro", "StoryOutro"};
// The asset bundle the sequence levels' art comes from, loaded before one of them.
inline constexpr const char* kSequenceBundle = "levelart";
// The analytics place of a selection screen: prefix, then these around its page.
inline constexpr const char* kCustomPlacePrefix = "Custom";
inline constexpr const char* kSequencePlacePrefix = "Sequence";
inline constexpr const char* kPagePlaceText = "_page";
inline constexpr const char* kPagePlaceEnd = "_view";
// The names of the flow states, as analytics sends them.
inline constexpr const char* kStateNames[] = {"None", "MainMenu", "EpisodeSelect", "Scene", "Level", "Cutscene", "Shop",
    "AlternateLevel", "Test", "SequenceSelect", "League", "Collection", "Credits"};
// Set when the flow returns to the selection through its unpaused way.
inline constexpr const char* kReturnedToSelectionFlag = "cobblecart.returnedToSelection";
// The one-time prompt of the menu command: the tuned entry naming the experience level it waits
// for, and the saved key that it was shown.
inline constexpr std::int32_t kPromptCommand = 46;
inline constexpr const char* kPromptLevelKey = "prompt_unlock_level";
inline constexpr const char* kPromptShownKey = "cobblecart.flow.promptShown";
// The prompt's picture, and how far before the camera it stands.
inline constexpr const char* kPromptObject = "FlowPrompt";
inline constexpr float kPromptSize = 2.2f;
inline constexpr float kPromptDistance = 2.0f;
// The leading part of a level record's asset path that the resource path lacks.
inline constexpr const char* kAssetPathPrefix = "Assets/Resources/";
// The prefab a level page scroller has the flow spawn: the progress text under the key names it
// under the resource folder, else the default stands in (the data set holds none).
inline constexpr const char* kSelectedPrefabKey = "cobblecart.selectedPrefab";
inline constexpr const char* kSelectedPrefabPath = "Creatures/";
inline constexpr const char* kSelectedPrefabDefault = "Creatures/SelectedDefault";
}
} // namespace Manifest
