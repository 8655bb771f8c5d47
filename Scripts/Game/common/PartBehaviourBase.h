#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// A behaviour whose enabled instances share one list, numbered 1, 2, 3 ... in the order of
// their game objects' names, so code elsewhere tells the instances of a scene apart by a
// number that does not depend on the order they came in.
namespace Cobblecart
{
class PartBehaviourBase : public CachedBehaviour
{
    DO2RUR_CLASS(PartBehaviourBase, CachedBehaviour)
public:
    using List = System::Collections::Generic::List<PartBehaviourBase*>;

    // Orders two instances by their game objects' names: case folded first, then ordinal, as a
    // culture-aware comparison orders plain names.
    class NameOrder : public System::Object
    {
        DO2RUR_CLASS(NameOrder, System::Object)
    public:
        std::int32_t Compare(PartBehaviourBase* a, PartBehaviourBase* b);
        DO2RUR_END
    };

    DO2RUR_FIELD(Private, std::int32_t, number)
    DO2RUR_FIELD(Protected, System::Object*, reference)

    void OnEnable() { Register(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { Unregister(); }
    DO2RUR_METHOD(OnDisable)

    void Register();
    void Unregister();
    static void Renumber();
    // The live list itself, made before the first instance registers.
    static List* GetAll();
    std::int32_t get_Number() { return number; }
    void set_Number(std::int32_t value) { number = value; }
    System::Object* get_Reference() { return reference; }
    // The three operations of a level condition: its kind code, its test and its target value.
    virtual std::int32_t GetQueryValue() { return 0; }
    virtual bool GetQueryFlag() { return false; }
    virtual float GetTargetValue() { return 0.0f; }

    static int CompareNames(const char16_t* a, std::int32_t aLength, const char16_t* b, std::int32_t bLength);
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline List* s_All = nullptr;
};
}
