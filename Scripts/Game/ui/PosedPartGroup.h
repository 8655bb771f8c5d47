#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A group of named descendants that remembers each one's first-seen local pose and, on each
// ApplyPose, puts them back into it turned half a turn and shrunk to a tenth, ready for an
// appear animation; repeated calls do not add up.
namespace Cobblecart
{
// A descendant's local pose.
struct PartPose
{
    DO2RUR_STRUCT(PartPose)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, localPosition)
    DO2RUR_FIELD(Public, ZizavEngine::Quaternion, localRotation)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, localScale)
    DO2RUR_END
};

class PosedPartGroup : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PosedPartGroup, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, partNames)
    // The first-seen pose of each name: the names, and at the same place their poses.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, savedNames)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<PartPose>*, savedPoses)

    void Ctor()
    {
        partNames = plat::do2rur::NewArray<System::String*>(0);
        savedNames = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
        savedPoses = plat::do2rur::New<System::Collections::Generic::List<PartPose>>();
    }
    DO2RUR_METHOD(Ctor)
    void Start() { ApplyPose(); }
    DO2RUR_METHOD(Start)
    void ApplyPose();
    std::int32_t get_SavedCount() { return savedPoses->Count(); }
    // The descendant of the name at any depth, or null.
    static ZizavEngine::Transform* FindDeepChild(ZizavEngine::Transform* parent, const std::string& name);
    DO2RUR_END
};

struct LanguageChangedEvent;

// A bar of menu buttons made from resource prefabs: one set for the region's language or the
// configuration's flag, another elsewhere, rebuilt when the language changes sides.
class RegionButtonBar : public PosedPartGroup
{
    DO2RUR_CLASS(RegionButtonBar, PosedPartGroup)
public:
    DO2RUR_FIELD(Public, bool, regionalSet)
    DO2RUR_FIELD(Private, bool, listening)
    // How many times the bar built its buttons.
    DO2RUR_FIELD(Private, std::int32_t, buildCount)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void AddButton(const std::string& buttonName, const std::string& methodName);
    void OnLanguageChanged(System::String* languageCode);
    // Whether the region's set applies to the language.
    static bool UsesRegionalSet(System::String* languageCode);
    // The configuration hides the bar.
    static bool IsHidden();
    std::int32_t get_BuildCount() { return buildCount; }
    DO2RUR_END

private:
    bool AddButtons(System::String* languageCode);
    void LayoutButtons();
    static void OnLanguageThunk(System::Object* target, const LanguageChangedEvent& event);
};
}
