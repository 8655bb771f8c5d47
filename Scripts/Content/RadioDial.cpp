/*
 * Start follows the chain from audio source to output group to mixer and keeps the mixer and its
 * snapshot in fields for the later calls. If any link is missing both stay unset, and then TurnOn
 * does nothing, the level setters answer false and GetLevel answers 0.
 */
#include "Scripts/Content/RadioDial.h"

#include "Content/Manifest/engine/Garage.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/modules/AudioModule.h"

namespace Garage
{
RadioJournal& GetRadioJournal()
{
    static RadioJournal journal {};
    return journal;
}

void RadioDial::Start()
{
    RadioJournal& journal = GetRadioJournal();
    ++journal.starts;
    auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::AudioSource::StaticClass()->type));
    auto* source = plat::do2rur::As<ZizavEngine::AudioSource>(get_gameObject()->GetComponent(type));
    ZizavEngine::Audio::AudioMixerGroup* output = source != nullptr ? source->get_outputAudioMixerGroup() : nullptr;
    mixer = output != nullptr ? output->get_audioMixer() : nullptr;
    if (mixer == nullptr)
        return;
    plat::do2rur::Array<ZizavEngine::Audio::AudioMixerGroup*>* groups = mixer->FindMatchingGroups(System::String::New(Manifest::Garage::kMixerGroups[1]));
    journal.radioGroups = groups->Length();
    // True only when the search gave exactly one group and it is the very object the source plays
    // into; the length is tested first, so an empty result is never indexed.
    journal.outputIsRadioGroup = groups->Length() == 1 && (*groups)[0] == output;
    on = mixer->FindSnapshot(System::String::New(Manifest::Garage::kMixerSnapshots[1]));
    journal.foundOn = on != nullptr;
}

void RadioDial::TurnOn(float seconds)
{
    if (on != nullptr)
        on->TransitionTo(seconds);
}

bool RadioDial::SetLevel(float decibels)
{
    return mixer != nullptr && mixer->SetFloat(System::String::New(Manifest::Garage::kMixerRadioLevel), decibels);
}

bool RadioDial::ClearLevel()
{
    return mixer != nullptr && mixer->ClearFloat(System::String::New(Manifest::Garage::kMixerRadioLevel));
}

float RadioDial::GetLevel()
{
    // Stands as the answer when there is no mixer; 0 can also be a real level.
    float level = 0.0f;
    if (mixer != nullptr)
        mixer->GetFloat(System::String::New(Manifest::Garage::kMixerRadioLevel), &level);
    return level;
}
}
