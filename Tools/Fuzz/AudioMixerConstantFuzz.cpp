// Compiled mixer descriptions as a mixer asset carries them: read with every index checked,
// and, when they pass, written back and read again to the same tree.
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AudioMixerConstant constant;
    std::string error;
    if (!ReadAudioMixerConstant(data, size, constant, &error))
        return 0;
    const std::vector<uint8_t> written = WriteAudioMixerConstant(constant);
    AudioMixerConstant again;
    if (!ReadAudioMixerConstant(written.data(), written.size(), again, &error) || again.groups.size() != constant.groups.size() ||
        again.effects.size() != constant.effects.size() || again.ParameterCount() != constant.ParameterCount())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}
