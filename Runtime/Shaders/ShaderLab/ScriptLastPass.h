#pragma once

#include <cstdint>

// The pass a script applied last (Material.SetPass): the instance ID of its material's shader
// and the vertex channels applying it returned, -1 when it failed. Immediate-mode drawing reads
// it; a shader that loses its runtime form clears the channels, so a stale pass is never drawn
// with.
struct ScriptLastPass
{
    int32_t shader = 0;
    int channels = -1;
};

ScriptLastPass& GetScriptLastPassState();
