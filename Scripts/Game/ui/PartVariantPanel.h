#pragma once

#include <cstdint>

#include "Scripts/Engine/AudioModule.h"
#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The build screen's panel of part variants: a button opens it over the build view; each part
// type with variants has a group of slots, its own part first and then its offered variants in
// order, each drawn in its look with a lock on it while locked and a badge while new. A tap on
// an unlocked slot chooses that variant for the part type (saved, and announced, so that the
// tray's next part of the type is that variant); the close button closes it.
// While it is open the build screen takes no pointer input.
namespace Cobblecart
{
class BasePart;
class LevelManager;

// One part type's group of the panel: its variants in slot order with their variant indices,
// and the slot shown for each while the panel is open.
class PartVariantPanelEntry : public System::Object
{
    DO2RUR_CLASS(PartVariantPanelEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, plat::do2rur::Array<BasePart*>*, variants)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, variantIndices)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, views)
    DO2RUR_FIELD(Public, std::int32_t, count)

    void Ctor(BasePart* part, LevelManager* level);
    std::int32_t get_PartType() { return partType; }
    std::int32_t CountOf() { return count; }
    // The slot of the variant index, or -1.
    std::int32_t SlotOf(std::int32_t variantIndex);
    bool HasNewVariant();
    DO2RUR_END
};

class PartVariantPanel : public CachedBehaviour
{
    DO2RUR_CLASS(PartVariantPanel, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, float, columnSpacing)
    DO2RUR_FIELD(Public, float, groupSpacing)
    DO2RUR_FIELD(Public, float, slotScale)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lockPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, newBadgePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, selectionPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, openButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, board)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, closeButton)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, content)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, selectSound)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, refuseSound)
    DO2RUR_FIELD(Private, bool, initialized)
    DO2RUR_FIELD(Private, bool, opened)
    // Closed this frame; the dialog registration ends in the next.
    DO2RUR_FIELD(Private, bool, closing)
    DO2RUR_FIELD(Private, plat::do2rur::Array<PartVariantPanelEntry*>*, entries)
    DO2RUR_FIELD(Private, std::int32_t, entryCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, selections)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    // The live panel, or null.
    static PartVariantPanel* get_Instance();
    void EnsureInitialized() { Initialize(); }
    void Initialize();
    bool get_IsOpen() { return opened; }
    void Open();
    void Close();
    // Chooses the variant of the part type when it is unlocked: false (and the refusal sound)
    // for a locked or unknown one.
    bool SelectVariant(std::int32_t partType, std::int32_t variantIndex);
    std::int32_t get_EntryCount() { return entryCount; }
    PartVariantPanelEntry* GetEntry(std::int32_t index) { return index >= 0 && index < entryCount ? (*entries)[index] : nullptr; }
    PartVariantPanelEntry* FindEntry(std::int32_t partType);
    // The slot object of the part type's variant while open, or null.
    ZizavEngine::GameObject* GetView(std::int32_t partType, std::int32_t variantIndex);
    // Where the slot of an entry stands, in the world.
    ZizavEngine::Vector3 SlotPosition(std::int32_t entryIndex, std::int32_t slot);
    // Part types the panel never lists: the core and the machine's helpers without looks.
    static bool IsPartTypeListed(std::int32_t partType);
    // Half the side of the square a tap must fall in to hit a slot or a button.
    static constexpr float kHitHalfSize = 0.6f;
    DO2RUR_END

private:
    void BuildViews();
    void ClearViews();
    void RefreshSelections();
    void HandlePointer();
    static inline PartVariantPanel* s_Instance = nullptr;
};
}
