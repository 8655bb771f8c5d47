/*
 * Registers AudioBehaviour with the object system as an abstract class, under the number 180.
 */
#include "Modules/Audio/Public/AudioBehaviour.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(AudioBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)

void AudioBehaviour::RegisterClass()
{
    RegisterObjectClass<AudioBehaviour>(180, "AudioBehaviour", {.isAbstract = true});
}
