// A source on a rigid body moves with the body's own velocity.
#include "Modules/Audio/Public/AudioTesting.h"
#include "Runtime/Modules/ModuleInterfaces.h"

namespace
{
// Stands in for the physics module's body: the source finds it by its class name.
class BodyStandIn : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(BodyStandIn, Zizav::Component)
public:
    BodyStandIn(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    Vector3f velocity = Vector3f(0, 0, 0);
};
IMPLEMENT_OBJECT_CLASS(BodyStandIn)
void BodyStandIn::RegisterClass()
{
    RegisterObjectClass<BodyStandIn>(5301, "Rigidbody");
}

// Answers a stand-in body's velocity; nothing else is asked.
class StandInPhysics : public IPhysics
{
public:
    void OverlapBoxCollect(const float[3], const float[4], const float[3], int, int, ColliderCollector&) override {}
    bool DescribeCollider(Object*, ColliderDescription&) override { return false; }
    void GetCollidersInChildren(GameObject&, bool, bool, std::vector<Collider*>&) override {}
    void SetRigidbodyState(Object&, const RigidbodyState&) override {}
    void GetRigidbodyState(Object& body, RigidbodyState& state) override
    {
        const Vector3f v = static_cast<BodyStandIn&>(body).velocity;
        state = RigidbodyState {{0, 0, 0}, {0, 0, 0, 1}, {v.x, v.y, v.z}, {0, 0, 0}};
    }
    void GetAttachedRigidbodyVelocity(Rigidbody&, float velocity[3]) override { velocity[0] = velocity[1] = velocity[2] = 0; }
    void GetGravity(float gravity[3]) override { gravity[0] = gravity[1] = gravity[2] = 0; }
    bool IsKinematic(Rigidbody&) override { return false; }
    void SetCapsuleHeight(CapsuleCollider&, float) override {}
    System::Object* ConvertCollision(const MessageData&) override { return nullptr; }
    int GetColliderMaterialID(Collider&) override { return 0; }
    int GetMeshColliderMeshID(MeshCollider&) override { return 0; }
    void SyncTransformsIfAuto() override {}
    bool GetAutoSyncTransforms() override { return false; }
    void SetAutoSyncTransforms(bool) override {}
    void* CookMesh(Mesh&, bool, int, const Matrix4x4f&, int, float) override { return nullptr; }
    bool CookMeshToBuffer(Mesh&, bool, bool, bool, std::vector<uint8_t>&) override { return false; }
    void* CreateMeshFromCookedData(int, const void*, size_t) override { return nullptr; }
    void ReleaseTriangleMesh(void*) override {}
    void ReleaseConvexMesh(void*) override {}
};
}

class AudioSourceBodyTests : public AudioTests
{
protected:
    void SetUp() override
    {
        AudioTests::SetUp();
        m_Previous = GetIPhysics();
        SetIPhysics(&m_Physics);
    }
    void TearDown() override
    {
        SetIPhysics(m_Previous);
        AudioTests::TearDown();
    }
    void RegisterTestClasses() override
    {
        AudioTests::RegisterTestClasses();
        BodyStandIn::RegisterClass();
    }

    StandInPhysics m_Physics;
    IPhysics* m_Previous = nullptr;
};

TEST_F(AudioSourceBodyTests, ASourceOnABodyTakesTheBodysVelocityForItsDoppler)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 2), ToneClip(440.0f));
    source.SetSpatialBlend(1.0f);
    BodyStandIn& body = AddComponentOf<BodyStandIn>(source.GetGameObject());
    body.velocity = Vector3f(0, 0, 34); // receding at a tenth of the speed of sound
    source.SetLoop(true);
    source.Play();
    manager->Update();
    // A source on a body follows the fixed steps; the Doppler level copied by the play's
    // refresh applies from the next one.
    manager->FixedUpdate();
    const AudioSource::ParameterCache& cache = source.GetParameterCache();
    EXPECT_EQ(Vector3f(0, 0, 34), cache.velocity);
    EXPECT_NEAR(0.9f, cache.dopplerPitch, 1e-5);
}

TEST_F(AudioSourceBodyTests, APlayOnAwakeWaitingForTheFrameUpdateOutlivesTheFixedStepsBeforeIt)
{
    GameObject& gameObject = MakeObject("Source");
    AddComponentOf<BodyStandIn>(gameObject); // the source follows the fixed steps
    AudioSource& source = AddComponentOf<AudioSource>(gameObject);
    source.SetAudioClip(&ToneClip(440.0f));
    source.SetLoop(true);
    // Woken with no listener yet: the play waits for the manager's frame update.
    source.SetEnabled(false);
    source.SetEnabled(true);
    EXPECT_FALSE(source.IsPlaying());
    for (int step = 0; step < 2; ++step)
        manager->FixedUpdate();
    manager->Update();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(source.m_Channel.IsValid());
}
