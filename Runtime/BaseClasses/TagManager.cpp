/*
 * Holds the tags, layers and sorting layers of a project and converts between their names and
 * numbers. Reset builds the built-in defaults by way of RegisterTag and RegisterLayer, and both
 * reading branches of Transfer start from that state, then add the stored user entries through the
 * same two methods. Those methods never overwrite, so clearing must come before registering.
 * Whenever the sorting layer list is replaced, EnsureDefaultSortingLayer and then
 * UpdateDefaultSortingLayerPosition must run, because the value lookups subtract or add the cached
 * position of the layer with ID 0.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(TagManager)
IMPLEMENT_OBJECT_SERIALIZE(TagManager)

namespace
{
// Gives the lookups that return a reference something to refer to when nothing is found; a local
// string would be gone by the time the caller used it.
const EngineString& SharedEmptyString()
{
    static const EngineString empty;
    return empty;
}

struct DefaultTag
{
    const char* name;
    int number;
};
// In registration order.
const DefaultTag kDefaultTags[] = {{"Untagged", 0}, {"Respawn", 1}, {"Finish", 2}, {"EditorOnly", 3}, {"MainCamera", 5}, {"GameController", 7}, {"Player", 6}};
// Built-in slots 3, 6 and 7 get no name here and stay empty.
const DefaultTag kDefaultLayers[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
}

// Gives null both for an empty slot and for a manager of another type, so the cast is made only
// after the type check.
TagManager* GetTagManagerPtr()
{
    GameManager* manager = GetGlobalManager(kTagManagerSlot);
    return manager != nullptr && manager->Is<TagManager>() ? static_cast<TagManager*>(manager) : nullptr;
}

// The pointer is not tested, so call this only once the manager is in its slot; otherwise use
// GetTagManagerPtr.
TagManager& GetTagManager()
{
    return *GetTagManagerPtr();
}

void TagManager::RegisterClass()
{
    ObjectClassOptions options;
    options.isSealed = true;
    RegisterObjectClass<TagManager>(78, "TagManager", options);
}

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_SortingLayers(kMemDynamicArray)
    , m_DefaultSortingLayerPosition(0)
{
    // A virtual call in a constructor runs this class's own Reset, so a new manager already holds
    // the defaults.
    Reset();
}

TagManager::~TagManager() = default;

// Everything is emptied before the defaults are registered. Names or numbers left in the maps
// would win over the defaults and produce duplicate messages.
void TagManager::Reset()
{
    Super::Reset();
    m_TagNames.clear();
    m_TagNumbers.clear();
    m_LayerNames.clear();
    for (EngineString& layer : m_Layers)
        layer.clear();
    m_SortingLayers.clear();
    SortingLayerEntry defaultLayer;
    defaultLayer.name.assign("Default", 7);
    // Must be set, since a new entry starts with ID 1 and ID 0 is what marks the default layer.
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerPosition = 0;
    for (const DefaultTag& tag : kDefaultTags)
        RegisterTag(tag.number, tag.name);
    for (const DefaultTag& layer : kDefaultLayers)
        RegisterLayer(static_cast<uint32_t>(layer.number), layer.name);
}

// Fills the two maps independently, so one can accept the pair while the other refuses it. With
// Player already at 6, registering Player as 20000 logs a message and leaves the name at 6, yet
// 20000 still maps back to Player.
void TagManager::RegisterTag(int number, const char* name)
{
    const EngineString key(name);
    // The insertion runs before the test for an empty key, so the first empty name is stored and
    // later ones are refused without a message.
    if (!m_TagNames.emplace(key, number).second && !key.empty())
        LogString((EngineString("Default GameObject Tag: ") + key + " already registered").c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, 0);
    if (!m_TagNumbers.emplace(number, key).second)
        LogString((EngineString("Default GameObject Tag for name: ") + key + " already registered").c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, 0);
}

void TagManager::RegisterLayer(uint32_t index, const char* name)
{
    if (index >= kLayerCount)
        return;
    const EngineString key(name);
    if (!m_LayerNames.emplace(key, static_cast<int>(index)).second && !key.empty())
        LogString((EngineString("Default GameObject BitMask: ") + key + " already registered").c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, 0);
    // A slot holding an empty string counts as free and can still be named.
    if (!m_Layers[index].empty())
    {
        LogString((EngineString("Default GameObject BitMask for name: ") + key + " already registered").c_str(), 0, "", __LINE__, kLogModeLog, GetInstanceID(), 0, 0);
        return;
    }
    m_Layers[index] = key;
}

int TagManager::TagNameToNumber(const char* name) const
{
    auto found = m_TagNames.find(EngineString(name));
    return found != m_TagNames.end() ? found->second : -1;
}

const EngineString& TagManager::TagNumberToName(int number) const
{
    auto found = m_TagNumbers.find(number);
    return found != m_TagNumbers.end() ? found->second : SharedEmptyString();
}

int TagManager::LayerNameToIndex(const char* name) const
{
    auto found = m_LayerNames.find(EngineString(name));
    return found != m_LayerNames.end() ? found->second : -1;
}

const EngineString& TagManager::LayerIndexToName(uint32_t index) const
{
    if (index >= kLayerCount)
    {
        LogString("Layer index out of bounds", 0, "", __LINE__, kLogModeError, 0, 0, 0);
        return SharedEmptyString();
    }
    return m_Layers[index];
}

// Turns a value back into a list position. With Background, Default, Foreground the default
// position is 1, so value -1 gives position 0, Background, and value 2 gives position 3, which is
// past the end.
EngineString TagManager::SortingLayerNameFromValue(int value) const
{
    const int position = value + m_DefaultSortingLayerPosition;
    if (position < 0 || position >= static_cast<int>(m_SortingLayers.size()))
        return EngineString("<unknown layer>");
    return m_SortingLayers[position].name;
}

uint32_t TagManager::SortingLayerIDFromValue(int value) const
{
    const int position = value + m_DefaultSortingLayerPosition;
    // Out of range yields 0, which is also the ID of the default layer.
    if (position < 0 || position >= static_cast<int>(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[position].uniqueID;
}

uint32_t TagManager::SortingLayerIDFromName(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (strcmp(entry.name.c_str(), name) == 0)
            return entry.uniqueID;
    return 0;
}

// The inverse of SortingLayerIDFromValue: position minus default position, so layers before the
// default one get negative values. An unknown ID gives 0, the same as the default layer;
// IsValidSortingLayerID tells the two apart.
int TagManager::SortingLayerValueFromID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int>(i) - m_DefaultSortingLayerPosition;
    return 0;
}

bool TagManager::IsValidSortingLayerID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == uniqueID)
            return true;
    return false;
}

// Does nothing if some entry has ID 0, whatever its name or place. Otherwise the new entry goes to
// the front and moves the others up by one, so a lone Background at position 0 ends at position 1
// with value 1.
void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == 0)
            return;
    SortingLayerEntry defaultLayer;
    defaultLayer.name.assign("Default", 7);
    defaultLayer.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
    m_DefaultSortingLayerPosition = 0;
}

void TagManager::UpdateDefaultSortingLayerPosition()
{
    m_DefaultSortingLayerPosition = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerPosition = static_cast<int>(i);
            return;
        }
    }
}

void TagManager::SetSortingLayers(const dynamic_array<SortingLayerEntry>& layers)
{
    m_SortingLayers = layers;
    // The default layer must exist before its position is looked up, because the lookup falls back
    // to 0 when no entry has ID 0.
    EnsureDefaultSortingLayer();
    UpdateDefaultSortingLayerPosition();
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    constexpr TransferKind kind = TransferFunction::kKind;
    dynamic_array<EngineString> tags(kMemTempAlloc);
    dynamic_array<EngineString> layers(kMemTempAlloc);
    // The data below is strings and numbers with no object references, so there is nothing to
    // remap.
    if constexpr (kind == TransferKind::kRemapPPtr)
        return;
    else if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        // Only the shape of the fields matters here, so the temporary lists stay empty.
        transfer.Transfer(tags, "tags");
        transfer.Transfer(layers, "layers");
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
    else if constexpr (kind == TransferKind::kBinaryWrite)
    {
        for (const auto& tag : m_TagNumbers)
        {
            // Both ends count, so 20000 and 30000 are written. Built-in tags are left out because
            // Reset restores them on reading.
            if (tag.first < kFirstUserTag || tag.first > kLastUserTag)
                continue;
            if (transfer.IsSerializedFileTransfer() && tag.second.empty())
                continue;
            // The map runs in number order, and numbers themselves are not stored: the place in
            // the list decides the number on reading.
            tags.push_back(tag.second);
        }
        // All 32 slots go out, empty and built-in ones included, so that list position equals
        // layer index.
        for (const EngineString& layer : m_Layers)
            layers.push_back(layer);
        transfer.Transfer(tags, "tags");
        transfer.Transfer(layers, "layers");
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
    else if constexpr (kind == TransferKind::kBinaryRead)
    {
        Reset();
        transfer.Transfer(tags, "tags");
        // An empty name still uses up its number: Enemy, an empty name and Coin become 20000,
        // 20001 and 20002.
        for (size_t i = 0; i < tags.size(); ++i)
            RegisterTag(kFirstUserTag + static_cast<int>(i), tags[i].c_str());
        transfer.Transfer(layers, "layers");
        // Stored names for slots 0 to 7 are ignored in favour of the defaults. A short list leaves
        // the remaining slots empty, and entries from 32 on are dropped.
        for (size_t i = kFirstUserLayer; i < layers.size() && i < kLayerCount; ++i)
            RegisterLayer(static_cast<uint32_t>(i), layers[i].c_str());
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        EnsureDefaultSortingLayer();
        UpdateDefaultSortingLayerPosition();
    }
    else
    {
        Reset();
        transfer.Transfer(tags, "tags");
        // Tags are registered only when the data had the field; otherwise just the defaults from
        // Reset remain.
        if (transfer.DidReadLastProperty())
            for (size_t i = 0; i < tags.size(); ++i)
                RegisterTag(kFirstUserTag + static_cast<int>(i), tags[i].c_str());
        if (transfer.FileVersionEquals(1))
        {
            for (uint32_t i = 0; i < kLayerCount; ++i)
            {
                char field[64];
                // Each layer has its own field in version 1: index 7 is read as "Builtin Layer 7"
                // and index 8 as "User Layer 8". The built-in fields are transferred but not
                // registered.
                snprintf(field, sizeof(field), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", static_cast<int>(i));
                EngineString value = m_Layers[i];
                transfer.Transfer(value, field);
                if (i >= kFirstUserLayer && transfer.DidReadLastProperty())
                    RegisterLayer(i, value.c_str());
            }
        }
        else
        {
            for (const EngineString& layer : m_Layers)
                layers.push_back(layer);
            transfer.Transfer(layers, "layers");
            if (transfer.DidReadLastProperty())
                for (size_t i = kFirstUserLayer; i < layers.size() && i < kLayerCount; ++i)
                    RegisterLayer(static_cast<uint32_t>(i), layers[i].c_str());
        }
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        EnsureDefaultSortingLayer();
        UpdateDefaultSortingLayerPosition();
    }
}
