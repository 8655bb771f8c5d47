#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The game's levels by name: the list the level-select screen's buttons and the level flow find
// a level in, and the records a level sets beyond its own (its thresholds and the progress its
// part types need). The part catalogue holds one; the level-select screen keeps the same one.
namespace Cobblecart
{
class ExtraRecord;
class LevelRecord;

class LevelCatalogue : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelCatalogue, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<LevelRecord*>*, levels)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ExtraRecord*>*, extraRecords)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    plat::do2rur::Array<LevelRecord*>* get_Levels() { return levels; }
    plat::do2rur::Array<ExtraRecord*>* get_ExtraRecords() { return extraRecords; }
    // The index of the first level whose name equals the name (ordinal), or -1.
    std::int32_t IndexOfLevel(System::String* name);
    // The first level of the name, or null.
    LevelRecord* FindLevel(System::String* name);
    // The first extra record of the name, or null.
    ExtraRecord* FindExtraRecord(System::String* name);
    // The level catalogue the flow's part catalogue holds, or null without a flow or catalogue.
    static LevelCatalogue* OfFlow();
    DO2RUR_END
};
}
