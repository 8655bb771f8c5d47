#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/ScriptMacros.h"

// A pool of options that hands out all of them, or one picked with a seed that repeats: the
// same offset and stored seed give the same option (and reseed the shared random generator).
namespace Cobblecart
{
// The seed the game's reproducible picks start from: an offset plus the stored seed value.
class SeedSource
{
public:
    static constexpr const char* kSeedKey = "cobblecart.seed";
    static std::int32_t GetSeed(std::int32_t offset);
    static void SetStoredSeed(std::int32_t value);
};

struct OptionPair
{
    DO2RUR_STRUCT(OptionPair)
    DO2RUR_FIELD(Public, std::int32_t, first)
    DO2RUR_FIELD(Public, std::int32_t, second)
    DO2RUR_END
};

class SeededOptionPool : public System::Object
{
    DO2RUR_CLASS(SeededOptionPool, System::Object)
public:
    using OptionList = System::Collections::Generic::List<OptionPair>;
    DO2RUR_FIELD(Public, bool, useAll)
    DO2RUR_FIELD(Public, OptionList*, options)

    // Every option (the list itself) with useAll; otherwise a new list of the one option drawn
    // after seeding the shared generator. An empty pool draws nothing and gives an empty list.
    OptionList* PickOptions(std::int32_t seedOffset);
    DO2RUR_END
};
}
