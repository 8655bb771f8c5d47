#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A scene's list of entry records: each names an item by key and by a resource path whose last
// segment is its base name, an underscore and a suffix.
namespace Cobblecart
{
class PathRecordB : public System::Object
{
    DO2RUR_CLASS(PathRecordB, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, std::int32_t, order)
    DO2RUR_FIELD(Public, System::String*, path)
    DO2RUR_FIELD(Public, bool, hidden)
    DO2RUR_FIELD(Public, System::String*, baseName)

    // The last path segment up to its last underscore, worked out once.
    System::String* get_BaseName();
    DO2RUR_END
};

// A collection of the level data: its identifier is the key, the base name of its path keys its
// items' progress, and it has a number of items.
class CollectionRecord : public PathRecordB
{
    DO2RUR_CLASS(CollectionRecord, PathRecordB)
public:
    DO2RUR_FIELD(Public, std::int32_t, itemCount)
    DO2RUR_END
};

class PathRecordSet : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PathRecordSet, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, setName)
    DO2RUR_FIELD(Public, std::int32_t, firstIndex)
    DO2RUR_FIELD(Public, std::int32_t, lastIndex)
    DO2RUR_FIELD(Public, bool, synced)
    DO2RUR_FIELD(Public, float, spacing)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, entryPrefab)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<PathRecordB*>*, records)

    void Ctor() { records = plat::do2rur::New<System::Collections::Generic::List<PathRecordB*>>(); }
    DO2RUR_METHOD(Ctor)
    System::String* get_SetName() { return setName; }
    std::int32_t get_FirstIndex() { return firstIndex; }
    std::int32_t get_LastIndex() { return lastIndex; }
    bool get_Synced() { return synced; }
    float get_Spacing() { return spacing; }
    ZizavEngine::GameObject* get_EntryPrefab() { return entryPrefab; }
    System::Collections::Generic::List<PathRecordB*>* get_Records() { return records; }
    // The first record of the key (ordinal); null for none.
    PathRecordB* FindRecord(System::String* key);
    DO2RUR_END
};
}
