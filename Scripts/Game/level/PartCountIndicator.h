#pragma once

#include <cstdint>

#include "Scripts/Game/ui/CenteredRow.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// A level object that lights while the machine holds enough parts of its type (the value it is
// given, at least one), its marker shaking meanwhile; the switch's indicator shows instead
// which of two looks the level's mode asks for. Each time it lights it tells the game the part
// type, and for two part types reports an achievement.
namespace ZizavEngine
{
class Transform;
}

namespace Cobblecart
{
class LevelManager;
class MeshSpriteSelector;
class SpriteAnimation;

// An indicator lit for its part type.
struct PartCountReachedEvent
{
    std::int32_t partType;
};

class PartCountIndicator : public PartVisibility
{
    DO2RUR_CLASS(PartCountIndicator, PartVisibility)
public:
    static constexpr float kRefreshInterval = 0.2f;
    static constexpr std::int32_t kSwitchType = 16;
    static constexpr std::int32_t kCirclingType = 6;

    DO2RUR_FIELD(Public, std::int32_t, partType)
    // The looks the indicator's sprite selector is fed with.
    DO2RUR_FIELD(Public, System::Collections::Generic::List<SpriteAnimation*>*, sprites)
    DO2RUR_FIELD(Private, MeshSpriteSelector*, selector)
    DO2RUR_FIELD(Private, LevelManager*, levelManager)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, marker)
    DO2RUR_FIELD(Private, float, refreshTimer)
    DO2RUR_FIELD(Private, bool, lit)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    // Whether the machine holds at least n parts of the indicator's type.
    bool HasAtLeast(std::int32_t n);
    bool get_IsLit() { return lit; }
    MeshSpriteSelector* get_Selector() { return selector; }
    DO2RUR_END

private:
    void Refresh();
    void OnLit();
};
}
