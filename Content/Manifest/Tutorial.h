#pragma once

#include <iterator>

#include "Content/Manifest/levels/Level.h"

namespace Manifest
{
namespace Tutorial
{
inline constexpr const char* kStageKey = "cobblecart.tutorial.stage";
inline constexpr const char* kIntroSeenKey = "cobblecart.tutorial.introSeen";
inline constexpr const char* kObject = "GuidedTutorial";
inline constexpr const char* kPartTarget = "TutorialPartTarget";
inline constexpr const char* kRunTarget = "TutorialRunTarget";
// In front of the level and its tray.
inline constexpr float kTargetDepth = -6.0f;
// The tray's second slot of the level's tray.
inline constexpr float kPartTargetAt[3] = {Level::TraySlotX(1, static_cast<int>(std::size(Level::kTrayTypes))), Level::kTrayOrigin[1], kTargetDepth};
inline constexpr float kRunTargetAt[3] = {Level::kRunButton[0], Level::kRunButton[1], kTargetDepth};
// The level's gesture hints; the play hint points at the running machine's powered part, where
// its target is put.
inline constexpr const char* kHintsObject = "GestureHints";
inline constexpr const char* kPlayHintTarget = "TutorialPowerTarget";
inline constexpr const char* kHand = "TutorialHand";
inline constexpr const char* kHandPicture = "TutorialHandPicture";
inline constexpr const char* kMarker = "TutorialTapMarker";
// The build screen's demonstrating hand: its object (waiting inactive in the level), the sorting
// layer its pictures draw in and the cells its drags end on.
inline constexpr const char* kPointerObject = "TutorialPointer";
inline constexpr const char* kPointerSortingLayer = "Default";
inline constexpr int kPointerCellA[2] = {0, 1};
inline constexpr int kPointerCellB[2] = {0, 2};
// The hand's picture: units high, its fingertip at the object's place.
inline constexpr float kHandHeight = 2.2f;
inline constexpr float kMarkerSize = 1.1f;
inline constexpr const char* kIntro = "TutorialIntro";
inline constexpr const char* kIntroCard = "TutorialIntroCard";
inline constexpr const char* kIntroLabel = "TutorialIntroLabel";
inline constexpr float kIntroCardSize[2] = {7.6f, 3.0f};
inline constexpr const char* kIntroText = "Build your first cart!\nDrag a part from the tray\nonto the grid, then press RUN.\nTap to begin.";
inline constexpr float kIntroCharacterSize = 0.13f;
// The card sits in the middle of the level's build view.
inline constexpr float kIntroCardAt[3] = {Level::kViewCenter[0], Level::kViewCenter[1], 0.0f};
// The part hint: its object, the turning ring it stands over a part, the ring's size, and the
// orientation (a quarter turn) at which the hinted part is done.
inline constexpr const char* kPartHintObject = "TutorialHint";
inline constexpr const char* kPartHintIndicator = "TutorialHintRing";
inline constexpr float kPartHintIndicatorSize = 1.6f;
inline constexpr int kPartHintOrientation = 1;
}
} // namespace Manifest
