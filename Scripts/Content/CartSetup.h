#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Content/CartHeartbeat.h"
#include "Scripts/Content/PitCrew.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"

// The cart's set-up as the level stores it: plain values, a nested gearing record, the
// checkpoints, the split times as a list, the goal it drives to, and the cart's heartbeat and
// the pit crew's script components (one stored before it, one after). The track settings are
// a resource asset.
namespace Garage
{
struct Gearing
{
    DO2RUR_STRUCT(Gearing)
    DO2RUR_FIELD(Public, float, ratio)
    DO2RUR_FIELD(Public, std::int32_t, gears)
    DO2RUR_END
};

class CartSetup : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CartSetup, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, laps)
    DO2RUR_FIELD(Public, float, topSpeed)
    DO2RUR_FIELD(Public, System::String*, driver)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, goal)
    DO2RUR_FIELD(Private, Gearing, gearing)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, checkpoints)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<std::int32_t>*, splits)
    DO2RUR_FIELD(Public, CartHeartbeat*, heartbeat)
    DO2RUR_FIELD(Public, PitCrew*, pitCrew)
    DO2RUR_END

    Gearing& GetGearing() { return gearing; }
};

// The game's run-on-load methods: one before the first scene loads, one after. They note how
// many script components had woken when they ran.
struct BootJournal
{
    std::int32_t beforeCalls;
    std::int32_t afterCalls;
    std::int32_t awakesBefore;
    std::int32_t awakesAfter;
};
BootJournal& GetBootJournal();

class Boot : public System::Object
{
    DO2RUR_CLASS(Boot, System::Object)
public:
    static void BeforeFirstScene();
    DO2RUR_METHOD(BeforeFirstScene)
    static void AfterFirstScene();
    DO2RUR_METHOD(AfterFirstScene)
    DO2RUR_END
};

class TrackSettings : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(TrackSettings, ZizavEngine::ScriptableObject)
public:
    DO2RUR_FIELD(Public, System::String*, trackName)
    DO2RUR_FIELD(Public, float, length)
    DO2RUR_END
};
}
