#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A live countdown on a text mesh: the owner's formatter turns the whole seconds left into the
// text, shown at the start and again whenever the whole seconds change, by real time (so it runs
// while the game is paused) until it reaches 0 or is stopped. The game's coroutine runner drives
// it, so its owner needs no running component.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
using CountdownFormatter = System::String* (*)(System::Object* target, std::int32_t secondsLeft);

class CountdownLabel : public System::Object
{
    DO2RUR_CLASS(CountdownLabel, System::Object)
public:
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, textMesh)
    DO2RUR_FIELD(Private, System::Object*, formatterTarget)
    DO2RUR_FIELD(Private, std::intptr_t, formatter)
    DO2RUR_FIELD(Private, double, endTime)
    DO2RUR_FIELD(Private, std::int32_t, shownSeconds)
    // Each start makes the running update of an earlier one end.
    DO2RUR_FIELD(Private, std::int32_t, generation)
    DO2RUR_FIELD(Private, bool, running)

    void Ctor(ZizavEngine::TextMesh* mesh);
    void SetFormatter(System::Object* target, CountdownFormatter format);
    // Counts down the seconds from now.
    void Start(std::int32_t seconds);
    void Stop();
    bool get_IsRunning() { return running; }
    ZizavEngine::TextMesh* get_TextMesh() { return textMesh; }
    std::int32_t get_SecondsLeft();
    DO2RUR_END

private:
    void Show(std::int32_t seconds);
    plat::do2rur::Iterator Tick(std::int32_t started);
};
}
