#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// A script on the first scene's speaker: at its start it stops the tone the speaker began on
// its own, tunes it (pitch and volume from the manifest), makes sure it loops and plays it
// again through the audio script API. It notes what the API answered.
namespace Garage
{
struct SpeakerJournal
{
    int32_t starts;
    bool playingBeforeStop;
    bool playingAfterStop;
    bool playingAfterPlay;
    float clipLength; // seconds, as the clip answered
    float pitch;      // read back after tuning
    float volume;
};
SpeakerJournal& GetSpeakerJournal();

class SpeakerTuner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SpeakerTuner, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_END
};
}
