/*
 * Looks up the audio source on its own object unless a live one is already held, then checks it.
 */
#include "Scripts/Game/audio/AudioSourceBehaviour.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/common/DebugCheck.h"

namespace Cobblecart
{
bool AudioSourceBehaviour::StartStep()
{
    if (!IsAlive(audioSource))
        audioSource = GetComponentOf<ZizavEngine::AudioSource>(get_gameObject());
    return DebugCheck::IsAlive(audioSource);
}
}
