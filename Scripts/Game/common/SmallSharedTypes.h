#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// Small types other parts of the game build on: an event of two texts, a behaviour base with two
// hooks its subclasses may answer, and a value record.
namespace Cobblecart
{
struct TextPairEvent
{
    TextPairEvent() = default;
    TextPairEvent(System::String* first_, System::String* second_)
        : first(first_), second(second_) {}

    System::String* first = nullptr;
    System::String* second = nullptr;
};

class HookBehaviour : public CachedBehaviour
{
    DO2RUR_CLASS(HookBehaviour, CachedBehaviour)
public:
    virtual void OnHookA() {}
    virtual void OnHookB() {}
    DO2RUR_END
};

class ValueRecord : public System::Object
{
    DO2RUR_CLASS(ValueRecord, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, valueA)
    DO2RUR_FIELD(Public, std::int32_t, valueB)
    DO2RUR_FIELD(Public, std::int32_t, valueC)
    DO2RUR_FIELD(Public, std::int32_t, valueD)
    DO2RUR_FIELD(Public, float, weight)

    void Ctor() { weight = 2.0f; }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};
}
