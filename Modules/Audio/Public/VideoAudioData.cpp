/*
 * Carries sound from a media decoder to the audio kit through a ring of float samples with one
 * writer and one reader. A stream's Write puts frames in; the kit calls Read, which takes them out
 * through ReadBlock and fades at each start, end and discard so that cuts do not click. The two
 * sides share byte counters that are never reduced to the ring's size: their difference is the
 * amount buffered, and masking gives the offset. InstallMediaSoundOutput supplies the factory that
 * builds a stream, and CreateOutput must succeed before a stream is handed out.
 */
#include "Modules/Audio/Public/VideoAudioData.h"

#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Platform/Media/MediaSoundOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const char* const kVideoAudioFile = "Modules/Audio/Public/AudioSource";
constexpr uint32_t kBytesPerSample = sizeof(float);
// Frames per mixer block the scratch buffer holds when the channel counts differ.
constexpr uint32_t kScratchFrames = 4096;

// A raised cosine from 0 to 1. The extra entry at the end lets Weight read w[i + 1] for the last
// interval.
const float* FadeTable()
{
    static const std::vector<float> table = [] {
        std::vector<float> w(VideoAudioData::kFadeLength + 1);
        for (int i = 0; i <= VideoAudioData::kFadeLength; ++i)
            w[i] = 0.5f - 0.5f * std::cos(static_cast<float>(i) * static_cast<float>(M_PI) / VideoAudioData::kFadeLength);
        return w;
    }();
    return table.data();
}

// The weight at frame f of a fade over F frames, rising.
float Weight(uint32_t f, uint32_t F)
{
    const float* w = FadeTable();
    float position = static_cast<float>(f) * VideoAudioData::kFadeLength / static_cast<float>(F);
    // At f == F the position equals kFadeLength; the clamp keeps i + 1 inside the table, and t
    // becomes 1, which gives the full weight. F must not be 0.
    int i = std::min(static_cast<int>(position), VideoAudioData::kFadeLength - 1);
    float t = position - static_cast<float>(i);
    return w[i] + (w[i + 1] - w[i]) * t;
}

// Two seconds of float frames, rounded up to a power of two; 0 when that does not fit the
// ring's 32-bit counters (a stream's format comes from outside).
uint32_t RingCapacity(uint16_t channels, uint32_t sampleRate)
{
    // The 8 is two seconds times four bytes. Stereo at 48,000 Hz wants 768,000 bytes and gets
    // 1,048,576. A power of two lets a mask find the offset, and keeps it right when the 32-bit
    // counters wrap.
    const uint64_t wanted = static_cast<uint64_t>(channels) * sampleRate * 8;
    uint64_t p = 1;
    while (p < wanted)
        p <<= 1;
    return p <= (uint64_t(1) << 31) ? static_cast<uint32_t>(p) : 0;
}
}

VideoAudioData::VideoAudioData(uint16_t channels, uint32_t sampleRate)
    : m_Node(this)
    , m_Channels(channels)
    , m_Capacity(RingCapacity(channels, sampleRate))
    , m_ReadPosition(0)
    , m_WritePosition(0)
    , m_Dsp(nullptr)
    , m_SampleRate(sampleRate)
    , m_DiscardFrames(0)
    , m_FadedOut(true)
    , m_Stopped(false)
{
    m_Ring.assign(m_Capacity / kBytesPerSample, 0.0f);
    // Builds the table now, so the mixer's callback does not have to allocate and fill it.
    FadeTable();
}

VideoAudioData::~VideoAudioData()
{
    Cleanup();
}

bool VideoAudioData::CreateOutput(plat::audiokit::System* system, SoundManager& sounds)
{
    // Zero channels need their own test, because RingCapacity then returns 1, not 0.
    if (system == nullptr || m_Channels == 0 || m_Capacity == 0)
        return false;
    plat::audiokit::DspDescription description;
    std::strncpy(description.name, "Video Audio", sizeof(description.name) - 1);
    description.channels = m_Channels;
    description.read = &VideoAudioData::Read;
    description.userData = this;
    // Sized before the DSP exists, since Read uses it without allocating.
    m_Scratch.assign(static_cast<size_t>(kScratchFrames) * m_Channels, 0.0f);
    if (AUDIO_KIT_CALL(kVideoAudioFile, system->createDSP(&description, &m_Dsp)) != plat::audiokit::kOk)
    {
        m_Dsp = nullptr;
        return false;
    }
    plat::audiokit::Channel* channel = nullptr;
    if (AUDIO_KIT_CALL(kVideoAudioFile, system->playDSP(m_Dsp, true, &channel)) != plat::audiokit::kOk || channel == nullptr)
    {
        AUDIO_KIT_CALL(kVideoAudioFile, m_Dsp->release());
        // Cleared so that Cleanup does not release the DSP a second time.
        m_Dsp = nullptr;
        return false;
    }
    AUDIO_KIT_CALL(kVideoAudioFile, channel->setMode(0x52));
    AUDIO_KIT_CALL(kVideoAudioFile, channel->setFrequency(static_cast<float>(m_SampleRate)));
    m_Channel = sounds.AdoptChannel(channel, false);
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->UpdatePauseState();
    return true;
}

// Can be called repeatedly: Stop and both destructors lead here. The flag goes up first so that a
// Read from then on gives silence, and the channel is stopped before the DSP it plays is released.
// The DSP holds a plain pointer to this object, so it must go first.
void VideoAudioData::Cleanup()
{
    m_Stopped = true;
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->Stop();
    m_Channel.Clear();
    if (m_Dsp != nullptr)
    {
        AUDIO_KIT_CALL(kVideoAudioFile, m_Dsp->release());
        m_Dsp = nullptr;
    }
}

// Writer's side. Counts are in samples, not frames, and the result is how many were taken, which
// is fewer than asked when the ring is nearly full.
uint32_t VideoAudioData::WriteSamples(const float* samples, uint32_t sampleCount)
{
    const uint32_t frameBytes = kBytesPerSample * m_Channels;
    if (m_Capacity == 0)
        return 0;
    const uint32_t mask = m_Capacity - 1;
    const uint8_t* source = reinterpret_cast<const uint8_t*>(samples);
    uint8_t* ring = reinterpret_cast<uint8_t*>(m_Ring.data());
    uint32_t write = m_WritePosition.load(std::memory_order_relaxed);
    // The acquire pairs with the release in CopyFrames: space counts as free only once the reader
    // has finished copying out of it. Unsigned subtraction stays right across a counter wrap.
    uint32_t free = m_Capacity - (write - m_ReadPosition.load(std::memory_order_acquire));
    // Whole frames are cut from what fits, not from each side of the wrap: a frame size that
    // does not divide the ring (three or six channels) would otherwise leave a gap at the end
    // that no frame ever fills, and writing would stall there for good.
    uint32_t total = std::min(sampleCount * kBytesPerSample, free);
    // With three channels a frame is 12 bytes, so 100 free bytes are cut to 96.
    total -= total % frameBytes;
    uint32_t offset = write & mask;
    uint32_t first = std::min(total, m_Capacity - offset);
    std::memcpy(ring + offset, source, first);
    // Published after the copy, so the reader never sees bytes not yet written. This may expose
    // part of a frame until the second half follows; CopyFrames leaves such a part in the ring.
    m_WritePosition.fetch_add(first, std::memory_order_release);
    if (first == total)
        return total / kBytesPerSample;
    // The rest wraps to the start of the ring.
    uint32_t second = total - first;
    std::memcpy(ring, source + first, second);
    m_WritePosition.fetch_add(second, std::memory_order_release);
    return total / kBytesPerSample;
}

// Only notes how many frames to drop. The read position belongs to the reader, so ReadBlock does
// the dropping and can fade the old sound out first.
void VideoAudioData::Discard()
{
    if (m_Channels == 0)
        return;
    uint32_t buffered = m_WritePosition.load() - m_ReadPosition.load();
    m_DiscardFrames.fetch_add(buffered / (m_Channels * kBytesPerSample));
}

// Reader's side; n and the result are in samples.
uint32_t VideoAudioData::CopyFrames(float* destination, uint32_t n)
{
    if (m_Capacity == 0)
        return 0;
    const uint32_t frameBytes = kBytesPerSample * m_Channels;
    const uint32_t mask = m_Capacity - 1;
    const uint8_t* ring = reinterpret_cast<const uint8_t*>(m_Ring.data());
    uint8_t* out = reinterpret_cast<uint8_t*>(destination);
    uint32_t write = m_WritePosition.load(std::memory_order_acquire);
    uint32_t read = m_ReadPosition.load(std::memory_order_relaxed);
    // Whole frames of what is buffered; a frame may straddle the end of the ring.
    uint32_t total = std::min(write - read, n * kBytesPerSample);
    total -= total % frameBytes;
    uint32_t offset = read & mask;
    // In a 16-byte ring at offset 12, 8 bytes are copied as 4 from the end and 4 from the start.
    // Without a wrap the second copy has length 0.
    uint32_t first = std::min(total, m_Capacity - offset);
    std::memcpy(out, ring + offset, first);
    std::memcpy(out + first, ring, total - first);
    m_ReadPosition.fetch_add(total, std::memory_order_release);
    return total / kBytesPerSample;
}

void VideoAudioData::FadeIn(float* samples, uint32_t frames)
{
    uint32_t F = std::min<uint32_t>(frames, kFadeLength);
    for (uint32_t f = 0; f < F; ++f)
        for (uint32_t c = 0; c < m_Channels; ++c)
            samples[f * m_Channels + c] *= Weight(f, F);
    m_FadedOut = false;
}

// Takes the last F frames of the source but writes them at the start of the destination. ReadBlock
// passes at most kFadeLength frames, so there the two coincide and the fade works in place.
void VideoAudioData::FadeOut(const float* source, float* destination, uint32_t frames)
{
    uint32_t F = std::min<uint32_t>(frames, kFadeLength);
    const float* last = source + static_cast<size_t>(frames - F) * m_Channels;
    for (uint32_t f = 0; f < F; ++f)
        for (uint32_t c = 0; c < m_Channels; ++c)
            destination[f * m_Channels + c] = last[f * m_Channels + c] * Weight(F - f, F);
    m_FadedOut = true;
}

// Fills the whole block, with silence where there is no sound. L, done and G count samples, while
// discard, taken and skip count frames.
void VideoAudioData::ReadBlock(float* out, uint32_t frames)
{
    const uint32_t c = m_Channels;
    const uint32_t total = frames * c;
    const uint32_t L = c * kFadeLength;
    if (m_ReadPosition.load() == m_WritePosition.load())
    {
        std::fill(out, out + total, 0.0f);
        return;
    }
    uint32_t done = 0;
    uint32_t discard = m_DiscardFrames.load();
    if (discard > 0)
    {
        // A block shorter than the fade takes only what fits in it.
        uint32_t taken = CopyFrames(out, std::min({L, discard * c, total})) / c;
        if (taken > 0)
            FadeOut(out, out, taken);
        done = taken * c;
        uint32_t skip = discard - taken;
        uint32_t buffered = (m_WritePosition.load() - m_ReadPosition.load()) / (c * kBytesPerSample);
        skip = std::min(skip, buffered);
        m_ReadPosition.fetch_add(skip * c * kBytesPerSample);
        // Subtracts what was handled instead of storing 0, so a Discard arriving during this block
        // is not lost.
        m_DiscardFrames.fetch_sub(taken + skip);
        m_FadedOut = true;
    }
    else if (m_FadedOut)
    {
        uint32_t silence = std::min(L, total);
        std::fill(out, out + silence, 0.0f);
        done = silence;
    }
    uint32_t G = CopyFrames(out + done, total - done);
    if (G > 0 && m_FadedOut)
        FadeIn(out + done, G / c);
    // An exactly emptied ring also fades now: if nothing arrives before the next block, these
    // samples have already gone out. A short run can get both fades, one multiplied on the other.
    if (m_ReadPosition.load() == m_WritePosition.load() || G < total - done)
    {
        uint32_t fade = std::min(L, G);
        if (fade > 0)
            FadeOut(out + done + G - fade, out + done + G - fade, fade / c);
        std::fill(out + done + G, out + total, 0.0f);
    }
}

int VideoAudioData::Read(plat::audiokit::DspState* state, float*, float* out, unsigned length, int, int outChannels)
{
    void* user = nullptr;
    if (AUDIO_KIT_CALL(kVideoAudioFile, state->instance->getUserData(&user)) != plat::audiokit::kOk || user == nullptr)
        return 0;
    VideoAudioData& data = *static_cast<VideoAudioData*>(user);
    if (data.m_Stopped || data.m_Channels == 0)
    {
        std::fill(out, out + static_cast<size_t>(length) * outChannels, 0.0f);
        return 0;
    }
    if (outChannels == data.m_Channels)
    {
        data.ReadBlock(out, length);
        return 0;
    }
    // Another channel count: mono goes to every output channel, otherwise the first ones map.
    for (unsigned done = 0; done < length;)
    {
        // The scratch buffer bounds each pass: 10,000 frames go as 4,096, 4,096 and 1,808. The
        // fade state carries over between passes.
        unsigned frames = std::min<unsigned>(length - done, kScratchFrames);
        data.ReadBlock(data.m_Scratch.data(), frames);
        for (unsigned f = 0; f < frames; ++f)
            for (int o = 0; o < outChannels; ++o)
            {
                // Stereo into six outputs fills the first two and leaves four silent; six channels
                // into two outputs drop the last four.
                int from = data.m_Channels == 1 ? 0 : o;
                out[(done + f) * outChannels + o] = from < data.m_Channels ? data.m_Scratch[f * data.m_Channels + from] : 0.0f;
            }
        done += frames;
    }
    return 0;
}

namespace
{
class EngineMediaSound;
// Pointers without ownership; the constructor adds each stream and the destructor removes it.
std::vector<EngineMediaSound*>& LiveMediaSounds()
{
    static std::vector<EngineMediaSound*> sounds;
    return sounds;
}

class EngineMediaSound : public plat::MediaSoundStream
{
public:
    explicit EngineMediaSound(std::unique_ptr<VideoAudioData> data)
        : m_Data(std::move(data))
    {
        LiveMediaSounds().push_back(this);
    }
    ~EngineMediaSound() override
    {
        std::vector<EngineMediaSound*>& live = LiveMediaSounds();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        m_Data->Cleanup();
    }
    void Write(const float* interleaved, int64_t frames) override
    {
        // Turns frames into samples: 480 stereo frames are 960. Samples that do not fit in the
        // ring are dropped, as the count returned is not used.
        if (!m_Data->IsStopped() && frames > 0)
            m_Data->WriteSamples(interleaved, static_cast<uint32_t>(frames) * m_Data->GetChannelCount());
    }
    void Discard() override { m_Data->Discard(); }
    void Stop() { m_Data->Cleanup(); }

private:
    std::unique_ptr<VideoAudioData> m_Data;
};
}

void InstallMediaSoundOutput()
{
    plat::SetMediaSoundOutput([](uint32_t channels, double sampleRate) -> std::unique_ptr<plat::MediaSoundStream> {
        AudioManager* manager = GetAudioManagerPtr();
        // The negated comparisons also reject NaN, which would pass a plain "less than 1" test.
        // The limits keep both casts below in range.
        if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr || manager->GetSoundManager() == nullptr || channels == 0 ||
            channels > 0xffff || !(sampleRate >= 1.0) || !(sampleRate <= 4294967295.0))
            return nullptr;
        auto data = std::make_unique<VideoAudioData>(static_cast<uint16_t>(channels), static_cast<uint32_t>(sampleRate));
        if (!data->CreateOutput(manager->GetFMODSystem(), *manager->GetSoundManager()))
            return nullptr;
        return std::make_unique<EngineMediaSound>(std::move(data));
    });
}

void RemoveMediaSoundOutput()
{
    plat::SetMediaSoundOutput(nullptr);
}

// The stream objects stay with their owners, and later writes to them are ignored. Stop does not
// change the list, so the loop's iterators stay valid.
void StopMediaSoundStreams()
{
    for (EngineMediaSound* sound : LiveMediaSounds())
        sound->Stop();
}
