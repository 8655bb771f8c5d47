#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>

// One sorting layer: its value is its position minus the position of the layer with unique ID
// 0 ("Default").
struct SortingLayerEntry
{
    EngineString name;
    uint32_t uniqueID = 1;

    DECLARE_SERIALIZE(SortingLayerEntry)
};

template<class TransferFunction>
void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(uniqueID, "uniqueID");
    transfer.Align();
}

// The project's vocabulary for game objects: tags (numbers with names; built-in ones fixed,
// the project's from 20000), the 32 layers, and the sorting layers of 2D rendering.
class TagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kFirstUserTag = 20000;
    static constexpr int kLastUserTag = 30000;
    static constexpr uint32_t kLayerCount = 32;
    static constexpr uint32_t kFirstUserLayer = 8;

    TagManager(MemLabelId label, ObjectCreationMode mode);
    ~TagManager() override;

    void Reset() override;
    bool IgnoresGarbageDependencyTracking() const override { return true; }

    // Existing entries are never replaced; duplicates are reported as plain log messages.
    void RegisterTag(int number, const char* name);
    void RegisterLayer(uint32_t index, const char* name);

    // -1 when no tag has the name.
    int TagNameToNumber(const char* name) const;
    // The shared empty string when the number has no tag.
    const EngineString& TagNumberToName(int number) const;
    int LayerNameToIndex(const char* name) const;
    const EngineString& LayerIndexToName(uint32_t index) const;

    EngineString SortingLayerNameFromValue(int value) const;
    uint32_t SortingLayerIDFromValue(int value) const;
    uint32_t SortingLayerIDFromName(const char* name) const;
    int SortingLayerValueFromID(uint32_t uniqueID) const;
    bool IsValidSortingLayerID(uint32_t uniqueID) const;
    void EnsureDefaultSortingLayer();
    int GetDefaultSortingLayerPosition() const { return m_DefaultSortingLayerPosition; }
    const dynamic_array<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    void SetSortingLayers(const dynamic_array<SortingLayerEntry>& layers);

private:
    void UpdateDefaultSortingLayerPosition();

    std::map<EngineString, int> m_TagNames;
    std::map<int, EngineString> m_TagNumbers;
    std::map<EngineString, int> m_LayerNames;
    EngineString m_Layers[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerPosition;
};

// The manager of global slot 2; null before the managers are loaded.
TagManager* GetTagManagerPtr();
TagManager& GetTagManager();
