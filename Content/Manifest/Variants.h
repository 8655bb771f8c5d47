#pragma once

#include "Content/Manifest/Level.h"

namespace Manifest
{
// Part variants: the marks saved per variant name and the choice saved per part type, the
// frame box's two variants, and the build screen's variant panel (its button, board, slots
// and their pictures, in the build view's units; the button stands below the pause button, left
// of the build area).
namespace Variants
{
inline constexpr const char* kNewMarkFormat = "cobblecart.variantNew.{0}";
inline constexpr const char* kRewardMarkFormat = "cobblecart.variantReward.{0}";
inline constexpr const char* kNewCountKey = "cobblecart.variantNewCount";
inline constexpr const char* kKindCountKeyPart = "cobblecart.variantChoice.";
// Per category 0 to 3: a fixed total, or -1 to count the catalogue.
inline constexpr int kTypeTotals[4] = {-1, -1, -1, -1};
inline constexpr const char* kFrameBoxVariants[2] = {"FrameBoxPart_Steel", "FrameBoxPart_Gold"};
inline constexpr float kFrameBoxVariantColors[2][4] = {{0.62f, 0.66f, 0.72f, 1.0f}, {0.95f, 0.76f, 0.22f, 1.0f}};
inline constexpr const char* kPanelObject = "VariantPanel";
inline constexpr const char* kOpenButton = "VariantButton";
inline constexpr const char* kBoard = "VariantBoard";
inline constexpr const char* kContent = "VariantSlots";
inline constexpr const char* kCloseButton = "VariantClose";
inline constexpr const char* kSlotPrefab = "VariantSlot";
inline constexpr const char* kLockPrefab = "VariantLock";
inline constexpr const char* kNewBadgePrefab = "VariantNew";
inline constexpr const char* kSelectionPrefab = "VariantChosen";
inline constexpr float kOpenButtonAt[3] = {-3.0f, 4.5f, -3.0f};
inline constexpr float kBoardAt[3] = {4.0f, 3.0f, -4.0f};
inline constexpr float kBoardSize[2] = {12.0f, 6.0f};
// The first slot and the close button, from the board's centre.
inline constexpr float kSlotsAt[2] = {-4.0f, 0.5f};
inline constexpr float kCloseAt[2] = {5.2f, 2.3f};
inline constexpr float kColumnSpacing = 1.5f;
inline constexpr float kGroupSpacing = 0.75f;
inline constexpr float kSlotLookScale = 0.8f;
// A part type's name, as its prefab is named; empty for a type without a prefab.
inline constexpr const char* PartTypeName(int partType)
{
    int index = 0;
    for (int type : Level::kPrefabTypes)
    {
        if (type == partType)
            return Level::kPrefabNames[index];
        ++index;
    }
    return "";
}
}
} // namespace Manifest
