#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Which group of collectible part variants the next offer comes from. The remote tables name the
// group of the very first offer and the groups to rotate through; a group leaves the rotation for
// good (in the saved progress) once one of its variants has been offered.
namespace Cobblecart
{
class BasePart;

// A group is a part type, named as the part type's prefab.
using CollectibleGroup = std::int32_t;

class CollectibleGroupRotation : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CollectibleGroupRotation, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, CollectibleGroup, firstGroup)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<CollectibleGroup>*, candidateGroups)
    DO2RUR_FIELD(Private, bool, isReady)
    DO2RUR_FIELD(Private, std::int32_t, groupCount)

    void Start();
    DO2RUR_METHOD(Start)

    static CollectibleGroupRotation* GetOrCreate();
    bool get_IsReady() { return isReady; }
    bool AllGroupsUsed() { return GetUsedGroupCount() >= groupCount; }
    std::int32_t get_CandidateCount() { return candidateGroups != nullptr ? candidateGroups->Count() : 0; }
    CollectibleGroup GetCandidate(std::int32_t index) { return (*candidateGroups)[index]; }
    CollectibleGroup get_FirstGroup() { return firstGroup; }

    static std::int32_t GetUsedGroupCount();
    static void SetUsedGroupCount(std::int32_t count);
    static bool IsFirstOfferDone();
    static void SetFirstOfferDone(bool done);
    static bool IsGroupUsed(CollectibleGroup group);
    void MarkGroupUsed(CollectibleGroup group, bool used);
    // An available variant of the object type from the next group that has one; false when no
    // group has any.
    bool TryPickObject(std::int32_t objectType, BasePart*& picked);
    static bool TryParseGroup(const std::string& text, CollectibleGroup& group);
    static std::string GroupName(CollectibleGroup group);
    // The candidate indexes tried from a random start: each once, the start itself last.
    static std::vector<std::int32_t> TryOrder(std::int32_t start, std::int32_t count);

    void LoadGroups();
    DO2RUR_END

    static constexpr const char* FirstGroupTable = "collectibleFirstGroup";
    static constexpr const char* FirstGroupEntry = "group";
    static constexpr const char* RotationTable = "collectibleGroups";
    static constexpr const char* GroupCountEntry = "count";
    static constexpr const char* GroupEntryPrefix = "group";
    static constexpr const char* UsedGroupCountKey = "cobblecart.collectibleGroups.usedCount";
    static constexpr const char* FirstOfferDoneKey = "cobblecart.collectibleGroups.firstOfferDone";
    static constexpr const char* UsedGroupKeyPrefix = "cobblecart.collectibleGroups.used.";
    static constexpr const char* RotationObjectName = "CollectibleGroupRotation";

private:
    static void OnTablesLoaded(System::Object* target);
};
}
