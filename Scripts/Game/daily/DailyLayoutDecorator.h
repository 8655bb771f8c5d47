#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// Menu scenery that shows the next day's challenge kinds: at each marker a base decoration and
// an overlay in front of it, chosen by the kind the daily challenges give that marker's index
// for tomorrow, built again whenever a new set of challenges comes.
namespace ZizavEngine
{
class Transform;
}

namespace Cobblecart
{
class DailyLayoutDecorator : public CachedBehaviour
{
    DO2RUR_CLASS(DailyLayoutDecorator, CachedBehaviour)
public:
    static constexpr const char* ContainerName = "DailyDecorations";
    // The decorations draw with the menu scenery they stand in.
    static constexpr const char* DecorationSortingLayer = "Default";
    static constexpr std::int32_t kKindCount = 7;
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, markers)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, overlayPrefabs)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, basePrefabs)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, container)

    void Start() { Initialize(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() { Release(); }
    DO2RUR_METHOD(OnDestroy)
    void Initialize();
    void Release();
    void Build();
    ZizavEngine::Transform* get_Container() { return container; }
    DO2RUR_END

private:
    static void OnManagerInitialized(System::Object* target);
    static void OnRefreshed(System::Object* target);
};
}
