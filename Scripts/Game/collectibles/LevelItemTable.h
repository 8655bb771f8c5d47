#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// The table of level items: which level of which episode holds an item, its kind and its two
// flags. The level select marks a level whose item is flagged A and not B.
namespace Cobblecart
{
class LevelItemEntry : public System::Object
{
    DO2RUR_CLASS(LevelItemEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, identifier)
    DO2RUR_FIELD(Public, std::int32_t, episodeIndex)
    DO2RUR_FIELD(Public, std::int32_t, levelIndex)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, bool, flagA)
    DO2RUR_FIELD(Public, bool, flagB)
    DO2RUR_END
};

class LevelItemTable : public CachedBehaviour
{
    DO2RUR_CLASS(LevelItemTable, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<LevelItemEntry*>*, entries)

    // The first table stays across scene loads; a later copy goes.
    void Awake();
    DO2RUR_METHOD(Awake)
    static LevelItemTable* get_Instance();

    // The first entry of the episode's level: its index, or -1 and false when there is none.
    bool FindEntry(std::int32_t episode, std::int32_t level, std::int32_t& index);
    // An index outside the table answers kind 0 and clear flags.
    std::int32_t GetKind(std::int32_t index);
    bool GetFlagA(std::int32_t index);
    bool GetFlagB(std::int32_t index);
    DO2RUR_END

private:
    LevelItemEntry* EntryAt(std::int32_t index);
};
}
