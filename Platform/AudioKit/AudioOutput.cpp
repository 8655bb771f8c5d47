/*
 * Delivers mixed audio blocks to a destination picked by CreateAudioOutput. PacedOutput pulls
 * blocks from the mix function on its own thread and passes them to the virtual Sink, which
 * WavOutput overrides to append samples to a file. SdlOutput runs no thread of its own: SDL calls
 * back when the device needs data. No mixing happens before Start, and Stop ends it before the
 * objects the mixing uses are destroyed.
 */
#include "Platform/AudioKit/AudioOutput.h"

#include "Platform/AudioKit/WavEncoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#if COBBLE_AUDIOKIT_SDL
#include <SDL.h>
#endif

namespace plat::audiokit
{
namespace
{
class ManualOutput : public AudioOutput
{
};

// Mixes one block per block length of real time on its own thread, and hands each block to
// the sink.
class PacedOutput : public AudioOutput
{
public:
    PacedOutput(const AudioOutputFormat& format, MixFunction mix)
        : m_Format(format), m_Mix(std::move(mix)) {}
    // Destroying a std::thread that is still joinable terminates the program, so it is joined
    // first.
    ~PacedOutput() override { Stop(); }

    void Start() override
    {
        // Set before the thread exists, or Run could read false and leave at once. A second Start
        // needs a Stop in between, since assigning over a joinable thread terminates the program.
        m_Running = true;
        m_Thread = std::thread([this] { Run(); });
    }

    void Stop() override
    {
        m_Running = false;
        // Lets Stop be repeated, or called without a Start. The join can last as long as the
        // current mix and sleep.
        if (m_Thread.joinable())
            m_Thread.join();
    }

protected:
    virtual void Sink(const float*, unsigned) {}

private:
    void Run()
    {
        std::vector<float> block(static_cast<size_t>(m_Format.blockLength) * m_Format.channels);
        const auto period = std::chrono::duration<double>(static_cast<double>(m_Format.blockLength) / m_Format.sampleRate);
        auto next = std::chrono::steady_clock::now();
        while (m_Running)
        {
            m_Mix(block.data(), m_Format.blockLength);
            Sink(block.data(), m_Format.blockLength);
            // The deadline moves on from the last deadline, not from the current time, so mixing
            // time and late wake-ups add no drift. 480 frames at 48000 Hz give steps of 10 ms.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    }

protected:
    AudioOutputFormat m_Format;

private:
    MixFunction m_Mix;
    std::atomic<bool> m_Running {false};
    std::thread m_Thread;
};

// 16-bit PCM WAV; the sizes in the header are written when the output stops.
class WavOutput : public PacedOutput
{
public:
    WavOutput(const AudioOutputFormat& format, MixFunction mix, FILE* file)
        : PacedOutput(format, std::move(mix)), m_File(file)
    {
        WriteHeader();
    }
    ~WavOutput() override
    {
        // The thread calls Sink, which uses m_File and m_Bytes; left to the base destructor, the
        // join would come after they are gone. The final header also needs m_DataBytes to have
        // settled.
        Stop();
        WriteHeader();
        fclose(m_File);
    }

protected:
    void Sink(const float* block, unsigned frames) override
    {
        m_Bytes.clear();
        AppendPcm16(block, static_cast<size_t>(frames) * m_Format.channels, m_Bytes);
        // Past 4 GB the header could not describe the data: stop writing.
        if (m_DataBytes + m_Bytes.size() > 0xfffffff0u)
            return;
        if (fwrite(m_Bytes.data(), 1, m_Bytes.size(), m_File) == m_Bytes.size())
            m_DataBytes += static_cast<uint32_t>(m_Bytes.size());
    }

private:
    void WriteHeader()
    {
        uint8_t header[kWavHeaderBytes];
        WriteWavHeader(header, m_Format.channels, m_Format.sampleRate, m_DataBytes);
        fseek(m_File, 0, SEEK_SET);
        fwrite(header, 1, sizeof(header), m_File);
        // Back to the end, so that the next block follows the data instead of overwriting it.
        fseek(m_File, 0, SEEK_END);
        fflush(m_File);
    }

    FILE* m_File;
    uint32_t m_DataBytes = 0;
    std::vector<uint8_t> m_Bytes;
};

#if COBBLE_AUDIOKIT_SDL
bool InitSdlAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

class SdlOutput : public AudioOutput
{
public:
    SdlOutput(MixFunction mix)
        : m_Mix(std::move(mix)) {}
    ~SdlOutput() override { Stop(); }

    Result Open(const AudioOutputFormat& format, int driver)
    {
        SDL_AudioSpec wanted {};
        wanted.freq = format.sampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = static_cast<Uint8>(format.channels);
        wanted.samples = static_cast<Uint16>(format.blockLength);
        wanted.callback = &SdlOutput::Callback;
        wanted.userdata = this;
        // Driver 1 is SDL's device 0; a null name selects the default device.
        const char* name = driver > 0 ? SDL_GetAudioDeviceName(driver - 1, 0) : nullptr;
        SDL_AudioSpec obtained {};
        // With no changes allowed, SDL converts from the wanted format itself, so the callback can
        // rely on float samples. The device opens paused and waits for Start.
        m_Device = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
        return m_Device == 0 ? kErrOutputInit : kOk;
    }
    void Start() override { SDL_PauseAudioDevice(m_Device, 0); }
    void Stop() override
    {
        // SDL lets a running callback finish before the close returns. The device is gone
        // afterwards, so Start cannot resume it.
        if (m_Device != 0)
            SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }

private:
    static void Callback(void* user, Uint8* stream, int length)
    {
        SdlOutput& self = *static_cast<SdlOutput*>(user);
        self.m_Mix(reinterpret_cast<float*>(stream), static_cast<unsigned>(length) / (sizeof(float) * 2));
    }

    MixFunction m_Mix;
    SDL_AudioDeviceID m_Device = 0;
};
#endif
}

// Sets output only when it answers kOk; on failure the caller's pointer stays as it was.
Result CreateAudioOutput(int type, const AudioOutputFormat& format, const std::string& file, int driver, MixFunction mix, std::unique_ptr<AudioOutput>& output)
{
    switch (type)
    {
    case kOutputManual:
        output = std::make_unique<ManualOutput>();
        return kOk;
    case kOutputNoSound:
        output = std::make_unique<PacedOutput>(format, std::move(mix));
        return kOk;
    case kOutputWavWriter:
    {
        FILE* handle = fopen(file.empty() ? "audiokit.wav" : file.c_str(), "wb");
        if (handle == nullptr)
            return kErrOutputInit;
        output = std::make_unique<WavOutput>(format, std::move(mix), handle);
        return kOk;
    }
#if COBBLE_AUDIOKIT_SDL
    case kOutputSDL:
    {
        if (!InitSdlAudio())
            return kErrOutputInit;
        auto sdl = std::make_unique<SdlOutput>(std::move(mix));
        Result result = sdl->Open(format, driver);
        if (result != kOk)
            return result;
        output = std::move(sdl);
        return kOk;
    }
#endif
    default:
        (void)driver;
        return kErrOutputInit;
    }
}

bool IsSdlOutputAvailable()
{
#if COBBLE_AUDIOKIT_SDL
    return true;
#else
    return false;
#endif
}

bool IsSdlVideoRunning()
{
#if COBBLE_AUDIOKIT_SDL
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
#else
    return false;
#endif
}

int SdlOutputDeviceCount()
{
#if COBBLE_AUDIOKIT_SDL
    // Driver 0 is the system's default device; the named devices follow.
    if (!InitSdlAudio())
        return 0;
    // SDL answers -1 when it cannot list the devices; the default device is still counted then.
    return 1 + std::max(0, SDL_GetNumAudioDevices(0));
#else
    return 0;
#endif
}

std::string SdlOutputDeviceName(int index)
{
#if COBBLE_AUDIOKIT_SDL
    if (index == 0)
        return "Default output";
    // Null for an index SDL does not know, and a std::string must not be built from null.
    const char* name = SDL_GetAudioDeviceName(index - 1, 0);
    return name != nullptr ? name : "";
#else
    (void)index;
    return "";
#endif
}
}
