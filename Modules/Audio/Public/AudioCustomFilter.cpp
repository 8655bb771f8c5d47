/*
 * Runs a script behaviour's audio callback inside the kit's mixing. Init creates a kit DSP unit
 * that carries the filter object as user data, and the kit then calls ReadCallback for a block,
 * which finds the filter again through that data. The callback copies the block into one script
 * array shared by the whole process, invokes the script method on it and copies the result out. A
 * mutex held across the whole call keeps filters from overwriting each other's samples. Cleanup
 * takes the unit out of its chain and releases it, after which GetOrCreateDSP can make a new one.
 */
#include "Modules/Audio/Public/AudioCustomFilter.h"

#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Threads/Thread.h"

#include <cstring>
#include <mutex>

namespace
{
const char* const kCustomFilterFile = "Modules/Audio/Public/AudioCustomFilter";

// The one script float array every script filter of the process fills in turn, held by a GC
// handle (the collector does not scan engine memory).
struct ScriptFilterBuffer
{
    std::mutex mutex;
    uint32_t handle = 0;
    size_t length = 0;
};

ScriptFilterBuffer& GetScriptFilterBuffer()
{
    static ScriptFilterBuffer buffer;
    return buffer;
}

// Replaces the array on any change of length, not only on growth, because the script sees the
// array's own length as the block size. Going from 2048 samples to 1024 therefore allocates again,
// while equal blocks reuse the array. The caller holds the buffer's mutex and runs on a thread
// attached to the script runtime.
plat::do2rur::Array<float>* FilterArrayOfLength(ScriptFilterBuffer& buffer, size_t length)
{
    if (buffer.handle == 0 || buffer.length != length)
    {
        plat::do2rur::Array<float>* array = plat::do2rur::NewArray<float>(static_cast<int32_t>(length));
        if (buffer.handle != 0)
            do2rur_gchandle_free(buffer.handle);
        buffer.handle = do2rur_gchandle_new(reinterpret_cast<System::Object*>(array), 0);
        buffer.length = length;
    }
    return reinterpret_cast<plat::do2rur::Array<float>*>(do2rur_gchandle_get_target(buffer.handle));
}

// Attaches a thread other than the main one to the script runtime for the scope; a thread
// attached before stays attached.
class ScopedScriptThread
{
public:
    explicit ScopedScriptThread(void* domain)
        : m_Thread(Thread::CurrentThreadIsMainThread() || domain == nullptr || do2rur_thread_current() != nullptr ? nullptr
                                                                                                                  : do2rur_thread_attach(static_cast<Do2rurDomain*>(domain))) {}
    ~ScopedScriptThread()
    {
        // A null m_Thread means this scope attached nothing, so a thread that was attached earlier
        // is left as it was.
        if (m_Thread != nullptr)
            do2rur_thread_detach(m_Thread);
    }
    ScopedScriptThread(const ScopedScriptThread&) = delete;
    ScopedScriptThread& operator=(const ScopedScriptThread&) = delete;

private:
    Do2rurThread* m_Thread;
};
}

AudioCustomFilter::AudioCustomFilter(NuboBehaviour* owner)
    : m_Owner(owner)
{
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr && m_DSP == nullptr)
    {
        plat::audiokit::DspDescription description;
        description.read = &ReadCallback;
        description.userData = this;
        if (AUDIO_KIT_CALL(kCustomFilterFile, manager->GetFMODSystem()->createDSP(&description, &m_DSP)) != plat::audiokit::kOk)
            m_DSP = nullptr;
        else
        {
            AUDIO_KIT_CALL(kCustomFilterFile, m_DSP->setUserData(this));
            AUDIO_KIT_CALL(kCustomFilterFile, m_DSP->setBypass(true));
        }
    }
    // Recorded even when no unit was created. The mixer thread has no domain of its own to ask
    // for, so ReadCallback attaches with this one.
    m_Domain = do2rur_domain_get();
}

void AudioCustomFilter::Cleanup()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit Cleanup.
    if (m_DSP == nullptr)
        return;
    // Out of whichever chain holds it first.
    AUDIO_KIT_CALL(kCustomFilterFile, m_DSP->remove());
    AUDIO_KIT_CALL(kCustomFilterFile, m_DSP->release());
    m_DSP = nullptr;
    m_PlayingSource = nullptr;
    m_PlayingListener = nullptr;
}

// Still returns null when audio is disabled, the kit is not running or creation failed; the next
// call tries again.
plat::audiokit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

plat::audiokit::Result AudioCustomFilter::ReadCallback(plat::audiokit::DspState* state, float* in, float* out, unsigned length, int, int outChannels)
{
    void* data = nullptr;
    state->instance->getUserData(&data);
    auto* filter = static_cast<AudioCustomFilter*>(data);
    if (filter == nullptr || filter->m_Owner == nullptr || !filter->m_Owner->GetEnabled())
        return plat::audiokit::kOk;
    ScriptingMethodPtr method = filter->m_Owner->GetMethod(kMethodOnAudioFilterRead);
    ScriptingObjectPtr instance = filter->m_Owner->GetInstance();
    if (method == nullptr || instance == nullptr)
        return plat::audiokit::kOk;
    // Set before the mutex is taken, so IsInCallback is also true while this filter waits for
    // another one's script to finish.
    filter->m_InCallback = true;
    {
        // Declared before the lock, so the thread is attached before the array is allocated and
        // detached only after the mutex is released.
        ScopedScriptThread attached(filter->m_Domain);
        ScriptFilterBuffer& buffer = GetScriptFilterBuffer();
        std::lock_guard<std::mutex> lock(buffer.mutex);
        // Counts interleaved samples, not frames: 1024 frames in 2 channels give 2048 floats.
        const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(outChannels);
        plat::do2rur::Array<float>* array = FilterArrayOfLength(buffer, samples);
        // An empty block has no element 0 to point at; the script is then still called, with an
        // empty array.
        float* values = samples > 0 ? &(*array)[0] : nullptr;
        if (samples > 0)
            std::memcpy(values, in, samples * sizeof(float));
        ScriptCall call(instance, method);
        call.AddArray(reinterpret_cast<ScriptingArrayPtr>(array));
        call.AddInt(outChannels);
        call.SetContextInstanceID(filter->m_Owner->GetInstanceID());
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        // A script that raised leaves the block as the unit received it.
        if (samples > 0)
            std::memcpy(out, exception == nullptr ? values : in, samples * sizeof(float));
    }
    filter->m_InCallback = false;
    return plat::audiokit::kOk;
}
