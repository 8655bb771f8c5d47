#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

// The cake race's tracks: each track's description (numbered by episode, level and index, or
// named with an index), the asset that lists them, and its lookups by numbers, by name and by
// the key text that names either kind.
namespace Cobblecart
{
class GridLayout;

// Where one of a track's objects stands, and its prefab.
class ObjectLocation : public System::Object
{
    DO2RUR_CLASS(ObjectLocation, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, position)
    DO2RUR_FIELD(Public, ZizavEngine::Quaternion, rotation)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, m_prefab)
    DO2RUR_END
};

// A part the player may build with on a track, and how many.
class AllowedPart : public System::Object
{
    DO2RUR_CLASS(AllowedPart, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

class CakeRaceInfo : public System::Object
{
    DO2RUR_CLASS(CakeRaceInfo, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, Episode)
    DO2RUR_FIELD(Public, std::int32_t, Level)
    DO2RUR_FIELD(Public, System::String*, Name)
    DO2RUR_FIELD(Public, std::int32_t, Index)
    DO2RUR_FIELD(Public, std::int32_t, TimeLimit)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ObjectLocation*>*, m_cakeLocations)
    DO2RUR_FIELD(Public, plat::do2rur::Array<AllowedPart*>*, AllowedParts)
    DO2RUR_FIELD(Public, GridLayout*, Grid)
    DO2RUR_FIELD(Public, System::String*, TrackId)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<System::Object*>*, PartsList)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ObjectLocation*>*, PropLocations)
    DO2RUR_FIELD(Public, std::int32_t, Setting1)
    DO2RUR_FIELD(Public, std::int32_t, Setting2)
    DO2RUR_FIELD(Public, std::int32_t, Setting3)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, CakeRadii)
    // The track's own record, raced when no opponent comes from the backend.
    DO2RUR_FIELD(Public, System::String*, RecordText)

    // A numbered track, and a named one.
    void Ctor(std::int32_t episode, std::int32_t level, std::int32_t index);
    void Ctor(System::String* name, std::int32_t index);
    bool get_IsNumbered() { return Name == nullptr || Name->get_Length() == 0; }
    bool get_IsNamed() { return !get_IsNumbered(); }
    std::string ToKeyText();
    bool Matches(std::int32_t episode, std::int32_t level, System::String* name, std::int32_t index);
    // Episode, level, name and index decide; the rest is description.
    bool Equals(System::Object* other) override;
    std::int32_t GetHashCode() override;
    static bool Same(CakeRaceInfo* a, CakeRaceInfo* b);
    DO2RUR_END

private:
    void SetDefaults();
};

class CakeRaceTrackSet : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(CakeRaceTrackSet, ZizavEngine::ScriptableObject)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<CakeRaceInfo*>*, Tracks)

    // Each false, with the result null, when no track fits.
    bool TryGetNumbered(std::int32_t episode, std::int32_t level, std::int32_t index, CakeRaceInfo*& track);
    bool TryGetNamed(System::String* name, std::int32_t index, CakeRaceInfo*& track);
    bool TryGetByKey(const std::string& key, CakeRaceInfo*& track);
    std::int32_t CountNumbered(std::int32_t episode, std::int32_t level);
    std::int32_t CountNamed(System::String* name);
    DO2RUR_END
};
}
