/*
 * Reads the source's volume anew on each call: factor 2, volume 0.5 and divisor 4 give 0.25.
 */
#include "Scripts/Game/audio/SoundLevel.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
float SoundLevel::get_Level()
{
    auto* source = GetComponentOf<ZizavEngine::AudioSource>(get_gameObject());
    if (!IsAlive(source) || divisor == 0.0f)
        return 0.0f;
    return factor * source->get_volume() / divisor;
}
}
