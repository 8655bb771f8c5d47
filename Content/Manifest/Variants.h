#pragma once

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/services/Shop.h"

namespace Manifest
{
// Part variants: the marks saved per variant name and the choice saved per part type, the
// frame box's two variants, and the build screen's variant panel (its button, board, slots
// and their pictures, in the build view's units; the button stands below the pause button, left
// of the build area).
namespace Variants
{
inline constexpr const char* NewMarkKeyFormat = "cobblecart.variantNew.{0}";
inline constexpr const char* RewardMarkKeyFormat = "cobblecart.variantReward.{0}";
inline constexpr const char* NewObjectCountKey = "cobblecart.variantNewCount";
// The catalogue finds the variants of part type 42 only once the progress store holds this key.
inline constexpr int kGatedCategoryType = 42;
inline constexpr const char* kGatedCategoryKey = "cobblecart.variantCategory42";
inline constexpr const char* KindCountKeyPart = "cobblecart.variantChoice.";
// While a player is logged in to the social network with a backend player, the choice key starts
// with that player's id and this suffix: each player keeps their own choices.
inline constexpr const char* PlayerKeySuffix = ".";
inline constexpr const char* kFrameBoxVariants[2] = {"FrameBoxPart_Steel", "FrameBoxPart_Gold"};
inline constexpr float kFrameBoxVariantColors[2][4] = {{0.62f, 0.66f, 0.72f, 1.0f}, {0.95f, 0.76f, 0.22f, 1.0f}};
// The part types the panel never lists, by the numbers the game's rules give them (48 is the
// challenge mode's key part; no part of this game carries 37 or 49), and the special part's type,
// listed only once its saved key exists.
inline constexpr int kUnlistedPartTypes[3] = {37, 48, 49};
inline constexpr int kSpecialPartType = 42;
inline constexpr const char* SpecialPartKey = "cobblecart.specialPartOpened";
inline constexpr const char* kPanelObject = "VariantPanel";
inline constexpr const char* kOpenButton = "VariantButton";
inline constexpr const char* kBoard = "VariantBoard";
inline constexpr const char* ContentName = "VariantSlots";
inline constexpr const char* kCloseButton = "VariantClose";
inline constexpr const char* kSlotPrefab = "VariantSlot";
// A slot's plate by its variant's category: 0 (and any above 4) the plain one, 1 to 4 their own.
inline constexpr const char* kCategorySlotPrefabs[4] = {"VariantSlot1", "VariantSlot2", "VariantSlot3", "VariantSlot4"};
inline constexpr unsigned char kSlotColors[5][3] = {{250, 246, 236}, {228, 244, 222}, {222, 236, 250}, {238, 228, 250}, {250, 238, 208}};
// The lock a locked slot wears, a child of that name.
inline constexpr const char* LockedChildName = "VariantLock";
inline constexpr const char* kNewBadgePrefab = "VariantNew";
// The name a new badge takes in the marker holder it is put in.
inline constexpr const char* NewBadgeName = "VariantNew";
inline constexpr const char* kSelectionPrefab = "VariantChosen";
inline constexpr float kOpenButtonAt[3] = {-3.0f, 4.5f, -3.0f};
inline constexpr float kBoardAt[3] = {4.0f, 3.0f, -4.0f};
inline constexpr float kBoardSize[2] = {16.0f, 6.0f};
// The board's inner area inside its rim, centred on it: the slots and the filter stand in it.
inline constexpr float kBoardInnerSize[2] = {14.08f, 4.56f};
// The view the slots scroll in and the close button, from the board's centre; the slots stand in
// a row per category, row 0 at the top. The view sits between the filter bar at the inner area's
// left end and the close button at its right end, and the four rows fit the inner area's height.
inline constexpr float kSlotsAt[2] = {0.0f, -1.45f};
inline constexpr float kCloseAt[2] = {6.3f, 1.7f};
inline constexpr float kRowSpacing = 1.12f;
inline constexpr float kFirstRowOffset = 0.0f;
// The filter bar in the top corner of the board's inner area, left of the view: its two looks (filtered, all shown) and the
// holder of the badge it wears while a hidden group has news.
inline constexpr const char* kFilterBar = "VariantFilter";
inline constexpr const char* FilterToggleOnName = "FilterOn";
inline constexpr const char* FilterToggleOffName = "FilterOff";
inline constexpr const char* MarkerHolderName = "Markers";
inline constexpr float kFilterAt[2] = {-6.3f, 1.7f};
// A slot's markers stand in its marker holder, one at a time, at its top-right corner: the new
// badge, the hint marker (on the variant the level's hint points at, in the standard mode once
// the hint is seen), or a third kind the looks leave alone too.
inline constexpr float kMarkerHolderAt[3] = {0.35f, 0.35f, -0.3f};
inline constexpr const char* HintMarkerName = "VariantHint";
inline constexpr const char* ExtraMarkerName = "VariantExtra";
inline constexpr const char* HintSeenKey = "cobblecart.variantHintSeen";
// The looks of slots that are not the chosen one (tinted) and of locked ones (the grey material,
// whose name carries the grey mark); tinted copies of a grey material take the darker tint.
inline constexpr const char* kLockedMaterial = "VariantLockedGrey";
inline constexpr const char* GreyMaterialMark = "Grey";
inline constexpr float kLockedColor[4] = {0.5f, 0.5f, 0.52f, 1.0f};
inline constexpr float kTintColor[4] = {0.72f, 0.72f, 0.76f, 1.0f};
inline constexpr float kGreyTintColor[4] = {0.36f, 0.36f, 0.38f, 1.0f};
// The row's scrolling: it may pass its ends by the overscroll; the view is the screen's width
// less the margin on each side, which keeps it and a slot at either edge clear of the filter bar
// and the close button up to a 16:9 screen; a glide loses a tenth of its speed a frame. A column
// other than the first settles at the edge too: the cell extent equals the margin.
inline constexpr const char* kView = "VariantView";
inline constexpr float kViewMargin = 5.5f;
inline constexpr float kCellExtent = 5.5f;
inline constexpr float kOverscroll = 1.0f;
inline constexpr int kInertiaDivisor = 10;
// The scroll bar below the rows, from the board's centre: its track, its knob and the marker it
// puts where a slot has a new badge.
inline constexpr const char* kScrollBar = "VariantScrollBar";
inline constexpr const char* kTrack = "VariantTrack";
inline constexpr const char* kKnobAnchor = "VariantKnobAnchor";
inline constexpr const char* kKnob = "VariantKnob";
inline constexpr const char* kMarkerPrefab = "VariantMarker";
inline constexpr float kScrollBarAt[2] = {0.0f, -2.6f};
inline constexpr float kTrackLength = 10.0f;
// The dimming backdrop behind an open modal panel, in world units.
inline constexpr const char* kBackdrop = "ModalBackdrop";
inline constexpr float kBackdropSize[2] = {48.0f, 24.0f};
// Variants of three more part types, offered while locked: two of category 3 per part type, by
// the type's place among the level's part prefabs.
inline constexpr int kMoreVariantPrefabs[3] = {4, 6, 17};
inline constexpr const char* kMoreVariants[6] = {"BalloonPart_Green", "BalloonPart_Violet", "WingPart_Orange", "WingPart_Teal", "PropellerPart_Red", "PropellerPart_Blue"};
inline constexpr float kMoreVariantColors[6][4] = {{0.3f, 0.8f, 0.35f, 1.0f}, {0.6f, 0.35f, 0.85f, 1.0f}, {0.98f, 0.55f, 0.15f, 1.0f}, {0.15f, 0.7f, 0.7f, 1.0f}, {0.85f, 0.2f, 0.18f, 1.0f},
    {0.2f, 0.4f, 0.9f, 1.0f}};
// Two more per type, of the category that shares the last row and continues it.
inline constexpr const char* kRowEndVariants[6] = {"BalloonPart_Pink", "BalloonPart_Sky", "WingPart_Lime", "WingPart_Plum", "PropellerPart_Gold", "PropellerPart_Steel"};
inline constexpr float kRowEndVariantColors[6][4] = {{0.95f, 0.5f, 0.7f, 1.0f}, {0.45f, 0.75f, 0.95f, 1.0f}, {0.65f, 0.85f, 0.2f, 1.0f}, {0.5f, 0.25f, 0.45f, 1.0f},
    {0.9f, 0.75f, 0.25f, 1.0f}, {0.6f, 0.65f, 0.7f, 1.0f}};
// The tags that give a chosen variant its sound from the catalogue's variant sounds: the first,
// one at random, the third; and those sounds, with their pitches.
inline constexpr const char* SoundTagA = "SoundChime";
inline constexpr const char* SoundTagB = "SoundAnyPop";
inline constexpr const char* SoundTagC = "SoundFanfare";
// The catalogue's unlock effects of the slots of categories 1, 2, and 3 or 4.
inline constexpr const char* kUnlockEffects[3] = {"VariantUnlockTwinkle", "VariantUnlockBurst", "VariantUnlockShower"};
// The tag of a variant whose unlock completes the collector's achievement.
inline constexpr const char* AchievementTag = "CollectorsPiece";
inline constexpr const char* kVariantSounds[3] = {"VariantChime", "VariantPop", "VariantFanfare"};
inline constexpr double kVariantSoundPitches[3] = {1320.0, 980.0, 560.0};
// The open button's host: its badge while a part type of the level has a new variant, the
// panel's child whose notifier hears each choice, and the bonus added to the stars where a
// level sets a threshold.
inline constexpr const char* kHostNewMarker = "VariantButtonNew";
inline constexpr const char* kMarkerChild = "VariantChoiceMarker";
inline constexpr const char* kBonusProgressKey = "cobblecart.bonusProgress";
// The shop page the panel's link leaves for.
inline constexpr const char* LinkedPanelName = Shop::kCurrencyPage;
inline constexpr float kColumnSpacing = 2.0f;
inline constexpr float kGroupSpacing = 0.75f;
inline constexpr float kSlotLookScale = 0.8f;
// The collectible groups the shipped tables name, by the type's place among the level's part
// prefabs: the frame box's for the very first offer, then the three further types' and its own.
inline constexpr int kFirstGroupPrefab = 0;
inline constexpr int kRotationGroupPrefabs[4] = {4, 6, 17, 0};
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
