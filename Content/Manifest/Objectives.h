#pragma once

#include "Content/Manifest/menus/DragLever.h"

namespace Manifest
{
// The level's goal icons and objectives panel (on the pause dialog, under its frame), the goal
// pictures, the shared-resources manager, and the two popups the popup launcher makes.
namespace Objectives
{
// A goal icon's children: its completed look, the group of its numbered markers (each named by
// the prefix and 1 to 5), and the text of a timed goal's limit, minutes and seconds.
inline constexpr const char* CompletedLookName = "CompletedLook";
inline constexpr const char* MarkerGroupName = "Markers";
inline constexpr const char* MarkerNamePrefix = "Marker";
inline constexpr const char* kTimeLabelName = "TimeLimit";
inline constexpr const char* TimeFormat = "%d:%02d";
inline constexpr int kMarkerCount = 5;
// The panel object, its child that holds the slots, and the three slots.
inline constexpr const char* kPanelObject = "ObjectivesPanel";
inline constexpr const char* PanelChildName = "ObjectiveSlots";
inline constexpr const char* MainSlotName = "MainSlot";
inline constexpr const char* GoalSlotAName = "GoalSlotA";
inline constexpr const char* GoalSlotBName = "GoalSlotB";
inline constexpr float kPanelY = -2.75f;
inline constexpr float kSlotSpacing = 1.6f;
inline constexpr float kSlotSize = 1.3f;
inline constexpr float kPictureScale = 0.75f;
inline constexpr float kTimeCharacterSize = 0.09f;
// The pictures of the level's main item (its gem), its pickup goal and its timed goal.
inline constexpr const char* kMainPicture = "GoalPictureGem";
inline constexpr const char* kPickupPicture = "GoalPictureBag";
inline constexpr const char* kTimedPicture = "GoalPictureClock";
// The shared-resources manager's prefab, and the name its material variants carry after the
// material's own.
inline constexpr const char* kSharedResourcesResource = "SharedResources";
inline constexpr const char* kVariantSuffix = " variant ";
// The popups: their prefabs, the messages they are sent, their close button, and the camera in
// front of which they stand (the one a drag lever maps touches through).
inline constexpr const char* PopupPrefabPath = "Popups/InfoPopup";
inline constexpr const char* ConfirmPopupPrefabPath = "Popups/ConfirmPopup";
inline constexpr const char* SetupMessageName = "SetupPopup";
inline constexpr const char* ShowMessageName = "ShowPopup";
inline constexpr const char* CloseButtonName = "CloseButton";
inline constexpr const char* CameraLookupName = DragLever::CameraLookupName;
inline constexpr float kPopupDistance = 1.5f;
inline constexpr float kPopupSize[2] = {5.0f, 3.0f};
}
} // namespace Manifest
