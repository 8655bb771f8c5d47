/*
 * On start, the audio source beside this component is stopped, retuned from the manifest's
 * constants and played again as a loop. The playing flag is read around each transition and the
 * settings are read back last, so the journal holds what the source reports rather than what was
 * requested.
 */
#include "Scripts/Content/SpeakerTuner.h"

#include "Content/Manifest/engine/Garage.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/modules/AudioModule.h"

namespace Garage
{
SpeakerJournal& GetSpeakerJournal()
{
    static SpeakerJournal journal {};
    return journal;
}

void SpeakerTuner::Start()
{
    SpeakerJournal& journal = GetSpeakerJournal();
    ++journal.starts;
    auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::AudioSource::StaticClass()->type));
    auto* source = plat::do2rur::As<ZizavEngine::AudioSource>(get_gameObject()->GetComponent(type));
    // Without a source the start is still counted, but the other journal values stay untouched.
    if (source == nullptr)
        return;
    journal.playingBeforeStop = source->get_isPlaying();
    source->Stop();
    journal.playingAfterStop = source->get_isPlaying();
    ZizavEngine::AudioClip* clip = source->get_clip();
    // A source without a clip is journalled with length 0.
    journal.clipLength = clip != nullptr ? clip->get_length() : 0.0f;
    source->set_clip(clip);
    source->set_pitch(Manifest::Garage::kSpeakerPitch);
    source->set_volume(Manifest::Garage::kSpeakerVolume);
    source->set_loop(true);
    source->Play();
    journal.playingAfterPlay = source->get_isPlaying();
    journal.pitch = source->get_pitch();
    journal.volume = source->get_volume();
}
}
