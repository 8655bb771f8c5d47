#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>

// The callbacks a playable's behaviour may override, in the order of a cache entry.
enum PlayableScriptMethod : int32_t
{
    kPlayablePrepareData = 0,
    kPlayablePrepareFrame,
    kPlayableProcessFrame,
    kPlayableOnPlayableCreate,
    kPlayableOnPlayableDestroy,
    kPlayableOnBehaviourDelay,
    kPlayableOnBehaviourPlay,
    kPlayableOnBehaviourPause,
    kPlayableOnGraphStart,
    kPlayableOnGraphStop,
    kPlayableScriptMethodCount
};

// The behaviour callbacks of each script class, looked up once per class. An ID carries the
// cache generation in its low 2 bits, so clearing the cache makes every ID handed out stale.
class PlayableMethodCache
{
public:
    static constexpr int16_t kNoCallbacks = -1;

    PlayableMethodCache();

    // The class's ID: kNoCallbacks when it overrides none of the callbacks.
    int16_t Lookup(ScriptingClassPtr klass);
    // Null for a callback the class lacks, and for every callback of a stale or unknown ID.
    ScriptingMethodPtr Method(int16_t id, PlayableScriptMethod which) const;
    // Empties the cache and advances the generation.
    void Clear();

    static const char* MethodName(PlayableScriptMethod which);

private:
    struct Entry
    {
        ScriptingMethodPtr methods[kPlayableScriptMethodCount];
    };

    // Class metadata is compiled in, never collected, so it may key an engine container.
    std::map<ScriptingClassPtr, int16_t> m_Index;
    dynamic_array<Entry> m_Entries;
    uint8_t m_Generation = 0;
};
