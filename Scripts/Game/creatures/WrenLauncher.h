#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The launcher a wren jumps into: free until it takes a wren, shown the pull of the wren it holds,
// free again once released.
namespace Cobblecart
{
class Wren;

class WrenLauncher : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(WrenLauncher, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, Wren*, wren)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, pullOffset)

    bool get_IsFree() { return wren == nullptr; }
    void Take(Wren* value) { wren = value; }
    void ShowPull(float x, float y, float z) { pullOffset = ZizavEngine::Vector3 {x, y, z}; }
    void Release()
    {
        wren = nullptr;
        pullOffset = ZizavEngine::Vector3 {0, 0, 0};
    }
    DO2RUR_END
};
}
