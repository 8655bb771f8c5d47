#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

// The common base of the audio listener and the audio source.
class AudioBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode) {}
};

template<class TransferFunction>
void AudioBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
