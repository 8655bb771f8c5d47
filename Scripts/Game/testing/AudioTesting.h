#pragma once

// What the booted suites hear: the audio sources playing a clip.

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <string>

// The shown sources playing the clip of the name.
inline int PlayingCopiesOfClip(const char* clipName)
{
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<AudioSource>(), sources);
    int count = 0;
    for (Object* object : sources)
    {
        auto* source = static_cast<AudioSource*>(object);
        if (source->GetGameObject().IsActiveInHierarchy() && source->GetAudioClip() != nullptr && std::string(source->GetAudioClip()->GetName()) == clipName &&
            source->IsPlaying())
            ++count;
    }
    return count;
}
