#pragma once

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// Prefabs placed into a scene as it starts: one of two by the level's game mode, under the
// loader until it is closed; or one at the spawner's own place.
namespace Cobblecart
{
class ModePrefabLoader : public CachedBehaviour
{
    DO2RUR_CLASS(ModePrefabLoader, CachedBehaviour)
public:
    static constexpr const char* kClosedOnceKey = "cobblecart.modeprefab.closed";

    struct Bounds
    {
        DO2RUR_STRUCT(Bounds)
        DO2RUR_FIELD(Public, float, x)
        DO2RUR_FIELD(Public, float, y)
        DO2RUR_FIELD(Public, float, width)
        DO2RUR_FIELD(Public, float, height)
        void Ctor(float ax, float ay, float aw, float ah)
        {
            x = ax;
            y = ay;
            width = aw;
            height = ah;
        }
        DO2RUR_METHOD(Ctor)
        DO2RUR_END
    };

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, defaultPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, specialPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, instance)

    void Start();
    DO2RUR_METHOD(Start)
    void Close();
    DO2RUR_METHOD(Close)
    DO2RUR_END
};

class PrefabSpawner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PrefabSpawner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, prefab)
    DO2RUR_FIELD(Public, bool, attachToSelf)
    DO2RUR_FIELD(Public, bool, showOwnRenderer)

    void Ctor()
    {
        attachToSelf = true;
        showOwnRenderer = true;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};
}
