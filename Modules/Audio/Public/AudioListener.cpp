/*
 * Feeds the kit's listener 0 with the position, velocity and axes of a game object, and hangs that
 * object's filters on the FX_IgnoreVolume group. AddToManager registers the listener, applies the
 * filters and sends a first update. From then on AudioManager calls both Update and FixedUpdate,
 * and the velocity mode decides which of them reaches DoUpdate. Filters are applied again when
 * components come or go and after the manager restarts the kit, whose shutdown drops them through
 * RemoveFilters.
 */
#include "Modules/Audio/Public/AudioListener.h"

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(AudioListener)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

namespace
{
const char* const kListenerFile = "Modules/Audio/Public/AudioListener";

plat::audiokit::Vector ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
}

int AudioVelocityUpdateModeOf(const GameObject& gameObject)
{
    // The type is looked up by name, so this code needs no rigid body header; when no such type is
    // registered the walk is skipped.
    const RuntimeTypeInfo* rigidbody = FindRuntimeTypeByName("Rigidbody");
    if (rigidbody == nullptr)
        return kVelocityUpdateDynamic;
    for (Transform* transform = gameObject.QueryComponent<Transform>(); transform != nullptr; transform = transform->GetParent())
        if (transform->GetGameObject().FindComponentOfType(rigidbody) != nullptr)
            return kVelocityUpdateFixed;
    return kVelocityUpdateDynamic;
}

namespace
{
// A filter added to or removed from the listener's game object joins or leaves its chain.
void OnListenerComponentsChanged(Object* receiver, int, MessageData&)
{
    AudioListener* listener = static_cast<AudioListener*>(receiver);
    // A listener not yet added is skipped, as AddToManager applies the filters itself.
    if (listener->IsAddedToManager())
        listener->ApplyFilters();
}

void InitializeAudioListenerClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<AudioListener>(), kOnDidAddComponent, &OnListenerComponentsChanged, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<AudioListener>(), kOnDidRemoveComponent, &OnListenerComponentsChanged, nullptr);
}
}

void AudioListener::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeAudioListenerClass;
    RegisterObjectClass<AudioListener>(81, "AudioListener", options);
}

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
    , m_LastPosition(0, 0, 0)
    , m_Velocity(0, 0, 0)
    , m_WorldToLocal(Matrix4x4f::identity)
    , m_VelocityUpdateMode(0)
{
}

void AudioListener::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // Seeded before DoUpdate, so the first velocity is zero instead of a jump from the origin to
    // the object's place.
    if (Transform* transform = GetGameObject().QueryComponent<Transform>())
        m_LastPosition = transform->GetPosition();
    manager->AddListener(this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(this);
}

int AudioListener::VelocityUpdateMode()
{
    // Both modes are non-zero, so the walk up the ancestors runs once and its answer is kept.
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioVelocityUpdateModeOf(GetGameObject());
    return m_VelocityUpdateMode;
}

// Exactly one of Update and FixedUpdate gets through, so the velocity is measured over one kind of
// step.
void AudioListener::Update()
{
    if (VelocityUpdateMode() == kVelocityUpdateDynamic)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (VelocityUpdateMode() == kVelocityUpdateFixed)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    TimeManager* time = GetTimeManagerPtr();
    // Distance since the last update times the inverse time step: 0.5 units in 0.02 s is 0.5 * 50
    // = 25 units per second. Without a time manager the velocity is zero.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    const Vector3f forward = NormalizeSafe(transform->TransformDirection(Vector3f(0, 0, 1)));
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0, 1, 0)));
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->GetFMODSystem() != nullptr)
    {
        const plat::audiokit::Vector kitPosition = ToKit(position), kitVelocity = ToKit(m_Velocity), kitForward = ToKit(forward), kitUp = ToKit(up);
        AUDIO_KIT_CALL(kListenerFile, manager->GetFMODSystem()->set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp));
    }
    // Stored after the velocity is worked out, which needs the previous position.
    m_LastPosition = position;
    // The cutoff is sent again with each update, so a changed value reaches a unit that already
    // exists.
    if (AudioLowPassFilter* lowPass = GetGameObject().QueryComponent<AudioLowPassFilter>(); lowPass != nullptr && lowPass->GetDSP() != nullptr)
        AUDIO_KIT_CALL(kListenerFile, lowPass->GetDSP()->setParameter(plat::audiokit::LowPass::kCutoff, lowPass->GetCutoffFrequency()));
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without the kit's groups there is nothing to attach to; ReloadAudio calls this again once
    // they are rebuilt.
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        plat::audiokit::DSP* dsp = nullptr;
        if (component.Is<AudioFilter>())
            dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP();
        else if (component.Is<NuboBehaviour>())
        {
            NuboBehaviour& script = static_cast<NuboBehaviour&>(component);
            dsp = script.GetOrCreateAudioFilter();
            AudioCustomFilter* filter = script.GetAudioFilter();
            // A script without an audio filter adds nothing to the chain.
            if (dsp == nullptr || filter == nullptr)
                continue;
            if (filter->m_PlayingSource != nullptr)
            {
                LogString("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated separately, the "
                          "custom script DSP filter components may only be used by either the AudioSource or AudioListener at a time. In this case it was attached "
                          "to the AudioListener first, so it remains connected to this.",
                    0, "", __LINE__, kLogModeWarning, GetInstanceID());
                continue;
            }
            filter->m_PlayingListener = this;
        }
        if (dsp == nullptr)
            continue;
        // Taken out of wherever it sits first, so that a repeated call moves the unit instead of
        // connecting it twice.
        AUDIO_KIT_CALL(kListenerFile, dsp->remove());
        AUDIO_KIT_CALL(kListenerFile, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0));
    }
}

// Releases the units rather than just unhooking them, so they do not outlive the kit when it
// closes; ApplyFilters gets them anew through GetOrCreateDSP and GetOrCreateAudioFilter.
void AudioListener::RemoveFilters()
{
    GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is<AudioFilter>())
            static_cast<AudioFilter&>(component).ReleaseDSP();
        else if (component.Is<NuboBehaviour>())
            if (AudioCustomFilter* filter = static_cast<NuboBehaviour&>(component).GetAudioFilter())
                filter->Cleanup();
    }
}
