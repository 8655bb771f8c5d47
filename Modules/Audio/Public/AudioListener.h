#pragma once

#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

// The ear of the scene: sends its position, velocity and orientation to the kit, and carries
// the filters of its game object on the listener's effect group.
class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioListener(MemLabelId label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;

    void Update();
    void FixedUpdate();
    void ApplyFilters();
    void RemoveFilters();

    const Vector3f& GetPosition() const { return m_LastPosition; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Matrix4x4f& GetWorldToLocal() const { return m_WorldToLocal; }
    AudioExtensionProperties& GetExtensionProperties() { return m_ExtensionProperties; }

private:
    void DoUpdate();
    int VelocityUpdateMode();

    Vector3f m_LastPosition;
    Vector3f m_Velocity;
    Matrix4x4f m_WorldToLocal;
    int m_VelocityUpdateMode;
    AudioExtensionProperties m_ExtensionProperties;
};

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// How a listener or source follows its object's velocity: 0 while not yet resolved.
enum AudioVelocityUpdateMode
{
    kVelocityUpdateFixed = 1,
    kVelocityUpdateDynamic = 2,
};
// kVelocityUpdateFixed when the game object or a transform ancestor has a rigid body (it moves
// in fixed steps), else kVelocityUpdateDynamic (every frame).
int AudioVelocityUpdateModeOf(const class GameObject& gameObject);
