// Sound file bytes of any kind, as clips hand them to the audio kit: the WAV and Ogg Vorbis
// readers with and without a type hint, decoded whole and streamed through a mixing system,
// and sound banks with every sub-sound they hold played.
#include "Platform/AudioKit/AudioFileDecoder.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/SoundBank.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <vector>

namespace
{
plat::audiokit::System* s_System = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace plat::audiokit;
    System::Create(&s_System);
    s_System->setOutput(kOutputManual);
    s_System->init(8, 0, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace plat::audiokit;
    for (int hint : {kSoundTypeUnknown, kSoundTypeWav, kSoundTypeOggVorbis})
    {
        DecodedAudio decoded;
        DecodeAudio(data, size, hint, decoded);
    }
    std::vector<SoundBankEntry> entries;
    ReadSoundBank(data, size, entries);
    if (size == 0)
        return 0;
    std::vector<float> out(2 * 512);
    for (unsigned mode : {static_cast<unsigned>(kModeCreateSample), static_cast<unsigned>(kModeCreateStream | kModeLoopNormal)})
    {
        CreateSoundInfo info;
        info.length = static_cast<unsigned>(size);
        Sound* sound = nullptr;
        if (s_System->createSound(reinterpret_cast<const char*>(data), mode | kModeOpenMemory, &info, &sound) != kOk)
            continue;
        // The sound itself, then each sub-sound of a bank.
        int subSounds = 0;
        sound->getNumSubSounds(&subSounds);
        for (int i = -1; i < subSounds; ++i)
        {
            Sound* played = sound;
            if (i >= 0 && sound->getSubSound(i, &played) != kOk)
                continue;
            Channel* channel = nullptr;
            s_System->playSound(played, false, &channel);
            if (channel != nullptr)
                channel->setFrequency(96000.0f);
            for (int block = 0; block < 4; ++block)
                s_System->mixManual(out.data(), 512);
        }
        sound->release();
        s_System->update();
    }
    return 0;
}
