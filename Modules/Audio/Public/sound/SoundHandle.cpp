#include "Modules/Audio/Public/sound/SoundHandle.h"

#include "Modules/Audio/Public/AudioKitCalls.h"

namespace
{
const char* const kHandleFile = "Modules/Audio/Public/sound/SoundHandle";
}

const char* const kSoundChannelInstanceUserDataString = "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
const char* const kSoundHandleInstanceUserDataString = "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";

uint32_t SoundUserDataHash(const char* text)
{
    // CRC-32, reflected polynomial 0xEDB88320.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char* p = text; *p != 0; ++p)
    {
        crc ^= static_cast<uint8_t>(*p);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

SoundHandle::Instance::Instance()
{
    static const uint32_t hash = SoundUserDataHash(kSoundHandleInstanceUserDataString);
    m_UserData = {hash, this, kSoundHandleInstanceUserDataString};
}

SoundHandle::Instance::~Instance()
{
    if (m_Sound != nullptr)
        AUDIO_KIT_CALL(kHandleFile, m_Sound->release());
}
