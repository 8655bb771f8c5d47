#pragma once

#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Puts the game's first objects into the boot scene: after a short pause its first prefab, then,
// once the boot reports itself ready, the start screen the configuration, language and platform
// choose among the resources.
namespace Cobblecart
{
class BootLoader : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BootLoader, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kPause = 0.1f;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, firstPrefab)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, firstInstance)

    plat::do2rur::Iterator Start();
    DO2RUR_METHOD(Start)
    // The start screen's instance, or null when its prefab is missing.
    static ZizavEngine::GameObject* ShowStartScreen();
    // The resource path the configuration, language and platform choose.
    static std::string StartScreenPath();
    ZizavEngine::GameObject* get_FirstInstance() { return firstInstance; }
    static ZizavEngine::GameObject* get_StartScreen() { return s_StartScreen; }
    DO2RUR_END

private:
    static inline ZizavEngine::GameObject* s_StartScreen = nullptr;
};
}
