#pragma once

#include <cstdint>

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A script on the first scene's radio: at its start it finds, through the audio script API,
// the mixer its source plays into and that mixer's radio group and "On" snapshot; asked, it
// turns the radio on with that snapshot and sets or hands back the radio's level through the
// mixer's exposed parameter. It notes what the API answered.
namespace Garage
{
struct RadioJournal
{
    int32_t starts;
    int32_t radioGroups; // groups whose path holds the radio group's name
    bool outputIsRadioGroup;
    bool foundOn;
};
RadioJournal& GetRadioJournal();

class RadioDial : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RadioDial, ZizavEngine::NuboBehaviour)
public:
    void Start();
    void TurnOn(float seconds);
    // False when the mixer does not expose the radio's level.
    bool SetLevel(float decibels);
    bool ClearLevel();
    float GetLevel();
    DO2RUR_FIELD(Private, ZizavEngine::Audio::AudioMixer*, mixer)
    DO2RUR_FIELD(Private, ZizavEngine::Audio::AudioMixerSnapshot*, on)
    DO2RUR_END
};
}
