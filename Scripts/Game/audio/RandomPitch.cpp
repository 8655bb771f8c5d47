#include "Scripts/Game/audio/RandomPitch.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void RandomPitch::Start()
{
    StartStep();
    // The minimum is held below the maximum first, then the maximum above the held minimum; a
    // minimum above the top of the range would still draw past it, so it is held there too.
    pitchMin = ZizavEngine::Mathf::Clamp(pitchMin, -3.0f, pitchMax);
    pitchMax = ZizavEngine::Mathf::Clamp(pitchMax, pitchMin, 3.0f);
    pitchMin = ZizavEngine::Mathf::Min(pitchMin, pitchMax);
    if (IsAlive(audioSource))
        audioSource->set_pitch(ZizavEngine::Random::Range(pitchMin, pitchMax));
}
}
