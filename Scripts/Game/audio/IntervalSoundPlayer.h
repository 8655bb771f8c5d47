#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Plays its object's audio source through the sound manager again and again, a random pause
// between plays (the first play too comes after one), under the object when it follows it.
namespace Cobblecart
{
class GameSoundManager;

class IntervalSoundPlayer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(IntervalSoundPlayer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, minInterval)
    DO2RUR_FIELD(Public, float, maxInterval)
    DO2RUR_FIELD(Public, bool, followObject)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, source)
    DO2RUR_FIELD(Public, GameSoundManager*, soundManager)
    DO2RUR_FIELD(Public, bool, repeat)

    void Ctor()
    {
        minInterval = 1.0f;
        maxInterval = 2.0f;
        repeat = true;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    // The loop ends after its current pause.
    void Stop() { repeat = false; }
    plat::do2rur::Iterator PlayLoop();
    DO2RUR_END
};
}
