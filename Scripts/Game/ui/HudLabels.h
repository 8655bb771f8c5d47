#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// Small labels of the level and result screens: one that leaves the screen on the first tap
// after a second, and one that shows a number of the progress store.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class ContinueOnTap : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ContinueOnTap, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, float, elapsed)
    DO2RUR_FIELD(Private, bool, tapped)
    DO2RUR_FIELD(Private, bool, continued)
    void Update();
    DO2RUR_METHOD(Update)
    // The level flow's continue step, once.
    void Continue();
    // The level's tap sound (its place sound) through the sound manager.
    void PlayTapSound();
    bool get_Continued() { return continued; }
    DO2RUR_END
};

class ProgressNumberLabel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ProgressNumberLabel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, label)
    void Start();
    DO2RUR_METHOD(Start)
    void Refresh();
    DO2RUR_END
};
}
