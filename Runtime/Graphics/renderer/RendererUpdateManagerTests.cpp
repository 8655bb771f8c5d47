/*
 * Checks the update manager against real game objects and the process-wide transform dispatch. Box
 * renderers of three types are registered: mesh and sprite with the default callbacks, so they
 * share a system, and line with counting callbacks that have a system of their own. The tests move
 * transforms, run passes or on-demand reads, then compare bounds, matrices, stamps and the counts
 * in s_Log. Since manager and dispatch outlive a test, registrations are undone in TearDown.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <atomic>
#include <vector>

namespace
{
// A unit box renderer of a type index the test chooses at construction.
template<int kType>
class TypedBoxRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(TypedBoxRenderer, Renderer)
public:
    TypedBoxRenderer(MemLabelId label, ObjectCreationMode mode)
        : Renderer(label, mode, kType)
    {
        // The box is centred on the origin, so the centre of its world bounds equals the
        // transform's position, which is what the tests compare.
        SetLocalAABB(AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)));
    }
};
using MeshBox = TypedBoxRenderer<kRendererMesh>;
using SpriteBox = TypedBoxRenderer<kRendererSprite>;
using LineBox = TypedBoxRenderer<kRendererLine>;
// The empty braces make this a definition; without an initializer, an explicit specialization of a
// static member is only a declaration.
template<>
RuntimeTypeInfo MeshBox::s_RuntimeTypeInfo {};
template<>
RuntimeTypeInfo SpriteBox::s_RuntimeTypeInfo {};
template<>
RuntimeTypeInfo LineBox::s_RuntimeTypeInfo {};

// Given to both mesh and sprite. Sharing does not depend on this, because update functions are not
// compared at registration.
void UpdateBase(Renderer& renderer)
{
    renderer.UpdateTransformInfo();
}

// Counting callbacks for the line type: what the manager hands its jobs.
struct CallbackLog
{
    // These two are atomic because jobs on several threads add to them. The other counters change
    // in factories, releases and hooks, which the manager calls on its own calling thread.
    std::atomic<int> jobTransforms {0};
    std::atomic<int> wrongStamps {0};
    int batches = 0;
    int singles = 0;
    int releases = 0;
    int prepares = 0;
    // Starts at a value unlike the manager's first stamp of 0, so a hook that never ran shows up.
    int32_t preparedStamp = -100;
};
// Global because the callbacks are plain function pointers and cannot carry a log of their own.
CallbackLog s_Log;

void CountingJob(void* jobData, const TransformRef* refs, const uint64_t* masks, int count)
{
    const RendererUpdateJobData& data = *static_cast<RendererUpdateJobData*>(jobData);
    // Compares with the manager's current stamp, so it holds for passes and on-demand updates
    // alike as long as the stamp is not advanced while jobs run.
    if (data.stamp != GetRendererUpdateManager().GetStamp())
        ++s_Log.wrongStamps;
    s_Log.jobTransforms += count;
    // Hands on to the default job, so line renderers are really updated and their bounds can be
    // checked too.
    RendererUpdateManager::DefaultJob(jobData, refs, masks, count);
}
RendererUpdateJobData* CountingBatch(RendererScene& scene, int count)
{
    ++s_Log.batches;
    // Being a function other than the default factory, this also keeps the line type from sharing
    // the mesh system.
    return RendererUpdateManager::CreateDefaultBatchJobData(scene, count);
}
RendererUpdateJobData* CountingSingle(RendererScene& scene, Renderer& renderer, int count)
{
    ++s_Log.singles;
    return RendererUpdateManager::CreateDefaultSingleJobData(scene, renderer, count);
}
void CountingRelease(RendererUpdateJobData* data, int count)
{
    ++s_Log.releases;
    RendererUpdateManager::ReleaseDefaultJobData(data, count);
}
void CountingPrepare(RendererScene&, int32_t stamp)
{
    ++s_Log.prepares;
    s_Log.preparedStamp = stamp;
}

class RendererUpdateManagerTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        RegisterObjectClass<MeshBox>(5331, "MeshBox");
        RegisterObjectClass<SpriteBox>(5332, "SpriteBox");
        RegisterObjectClass<LineBox>(5333, "LineBox");
    }
    void RegisterMessageCallbacks() override
    {
        // Rebuilt in place because its atomics make the struct impossible to assign.
        s_Log.~CallbackLog();
        new (&s_Log) CallbackLog();
        RendererUpdateManager& manager = GetRendererUpdateManager();
        // Mesh goes before sprite, so mesh registers the shared system and owns it.
        manager.RegisterRendererType(kRendererMesh, &UpdateBase);
        manager.RegisterRendererType(kRendererSprite, &UpdateBase);
        manager.RegisterRendererType(kRendererLine, &CountingJob, &CountingBatch, &CountingSingle, &CountingRelease);
    }
    void TearDown() override
    {
        RendererUpdateManager& manager = GetRendererUpdateManager();
        for (int type : {kRendererMesh, kRendererSprite, kRendererLine})
        {
            // Cleared by hand because unregistering a type deliberately keeps its prepare hook,
            // which would otherwise be called in later tests.
            manager.SetPrepareHook(type, nullptr);
            manager.UnregisterRendererType(type);
        }
        GameObjectTest::TearDown();
    }

    template<class T>
    T& Add(GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponent(gameObject, TypeOf<T>()));
    }
    // Reads the bounds held by the scene, not those in the renderer's transform info; the renderer
    // must have a scene handle.
    const AABB& NodeBounds(const Renderer& renderer) { return GetGlobalIntermediateRenderers().GetBounds(renderer.GetSceneHandle()); }
};

TEST_F(RendererUpdateManagerTests, TypesWithTheSameCallbacksShareTheFirstTypesSystem)
{
    RendererUpdateManager& manager = GetRendererUpdateManager();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    const int shared = manager.GetSystem(kRendererMesh);
    // Stops the test on -1, which could not be used as a shift count below.
    ASSERT_GE(shared, 0);
    EXPECT_EQ(shared, manager.GetSystem(kRendererSprite));
    EXPECT_TRUE(manager.OwnsSystem(kRendererMesh));
    EXPECT_FALSE(manager.OwnsSystem(kRendererSprite));
    EXPECT_STREQ("MeshRenderer", dispatch.GetSystemName(shared).c_str());

    const int own = manager.GetSystem(kRendererLine);
    ASSERT_GE(own, 0);
    EXPECT_NE(shared, own);
    EXPECT_TRUE(manager.OwnsSystem(kRendererLine));
    EXPECT_STREQ("LineRenderer", dispatch.GetSystemName(own).c_str());
    // Marking a transform changed reaches every renderer system.
    EXPECT_EQ((1ull << shared) | (1ull << own), manager.GetChangeMask() & ((1ull << shared) | (1ull << own)));

    // The owner leaving hands the system on; it goes with the last type using it.
    manager.UnregisterRendererType(kRendererMesh);
    // The number must not change on handover, since interest bits already set on transforms refer
    // to it.
    EXPECT_EQ(shared, manager.GetSystem(kRendererSprite));
    EXPECT_TRUE(manager.OwnsSystem(kRendererSprite));
    EXPECT_NE(0u, dispatch.GetActiveSystems() & (1ull << shared));
    manager.UnregisterRendererType(kRendererSprite);
    EXPECT_EQ(0u, dispatch.GetActiveSystems() & (1ull << shared));
    EXPECT_EQ(0u, manager.GetChangeMask() & (1ull << shared));
}

TEST_F(RendererUpdateManagerTests, AMovedTransformUpdatesItsRenderersInTheNextPassOnly)
{
    GameObject& gameObject = MakeObject("Boxes");
    MeshBox& mesh = Add<MeshBox>(gameObject);
    SpriteBox& sprite = Add<SpriteBox>(gameObject);
    // Uses up the change recorded by adding the two renderers, so the next pass reacts to the move
    // alone.
    GetRendererUpdateManager().UpdateAll();

    gameObject.GetTransform().SetPosition(Vector3f(4, 0, -2));
    // Moving only records the change; the scene's bounds stay at the origin until a pass runs.
    EXPECT_EQ(Vector3f::zero, NodeBounds(mesh).m_Center);
    GetRendererUpdateManager().UpdateAll();
    // Both renderers sit on one transform and one system, so a single changed transform has to
    // update the two of them.
    for (Renderer* renderer : {static_cast<Renderer*>(&mesh), static_cast<Renderer*>(&sprite)})
    {
        EXPECT_EQ(Vector3f(4, 0, -2), NodeBounds(*renderer).m_Center);
        EXPECT_EQ(Vector3f(4, 0, -2), renderer->GetTransformInfo().worldMatrix.GetPosition());
        EXPECT_EQ(Vector3f(4, 0, -2), renderer->GetTransformInfo().worldAABB.m_Center);
    }
}

TEST_F(RendererUpdateManagerTests, AChangedTransformRunsTheTypesJobOncePerPassWithTheStamp)
{
    GameObject& gameObject = MakeObject("Line");
    LineBox& line = Add<LineBox>(gameObject);
    RendererUpdateManager& manager = GetRendererUpdateManager();
    manager.UpdateAll();
    const int transformsAfterAdd = s_Log.jobTransforms;
    // Adding the renderer marks its transform changed without any move, hence exactly one.
    EXPECT_EQ(1, transformsAfterAdd);
    // Each set of job data made for a pass must be released again.
    EXPECT_EQ(s_Log.batches, s_Log.releases);

    manager.UpdateAll();
    // The first pass consumed the change, so the second hands out no transforms.
    EXPECT_EQ(transformsAfterAdd, s_Log.jobTransforms);

    manager.AdvanceStamp();
    gameObject.GetTransform().SetPosition(Vector3f(0, 7, 0));
    manager.UpdateAll();
    EXPECT_EQ(transformsAfterAdd + 1, s_Log.jobTransforms);
    EXPECT_EQ(0, s_Log.wrongStamps);
    // The move follows the advance, so the renderer must carry the new stamp, not the one from the
    // first pass.
    EXPECT_EQ(manager.GetStamp(), line.GetTransformInfo().stamp);
    EXPECT_EQ(Vector3f(0, 7, 0), NodeBounds(line).m_Center);
}

TEST_F(RendererUpdateManagerTests, ARendererUpdatesOnDemandOnlyWhenItsTransformMoved)
{
    GameObject& gameObject = MakeObject("Line");
    LineBox& line = Add<LineBox>(gameObject);
    RendererUpdateManager& manager = GetRendererUpdateManager();
    manager.UpdateAll();

    const int singles = s_Log.singles;
    // Reading the bounds asks for an update, which stops early because no change is recorded; the
    // single count therefore stays the same.
    EXPECT_EQ(Vector3f::zero, line.GetWorldAABB().m_Center);
    EXPECT_EQ(singles, s_Log.singles);

    gameObject.GetTransform().SetPosition(Vector3f(-3, 1, 0));
    EXPECT_EQ(Vector3f(-3, 1, 0), line.GetWorldAABB().m_Center);
    // One move costs one single job, run by the read itself without waiting for a pass.
    EXPECT_EQ(singles + 1, s_Log.singles);
    EXPECT_EQ(s_Log.batches + s_Log.singles, s_Log.releases);
    // Brought up to date already: the pass has nothing left for it.
    const int transforms = s_Log.jobTransforms;
    manager.UpdateAll();
    // The on-demand update cleared the transform's changed bit for this system.
    EXPECT_EQ(transforms, s_Log.jobTransforms);
    EXPECT_EQ(Vector3f(-3, 1, 0), line.GetWorldMatrix().GetPosition());
}

TEST_F(RendererUpdateManagerTests, ARendererThatStopsMovingHasItsPreviousMatrixCaughtUp)
{
    GameObject& moving = MakeObject("Moving");
    GameObject& resting = MakeObject("Resting");
    MeshBox& movingBox = Add<MeshBox>(moving);
    MeshBox& restingBox = Add<MeshBox>(resting);
    RendererUpdateManager& manager = GetRendererUpdateManager();
    manager.UpdateAll();

    // Frame 1: both move.
    manager.AdvanceStamp();
    moving.GetTransform().SetPosition(Vector3f(1, 0, 0));
    resting.GetTransform().SetPosition(Vector3f(0, 1, 0));
    manager.UpdateAll();
    // After the first move the previous matrix still holds the position before it, the origin.
    EXPECT_EQ(Vector3f::zero, restingBox.GetTransformInfo().previousWorldMatrix.GetPosition());

    // Frame 2: only one moves; the other did not move since the last frame.
    manager.AdvanceStamp();
    moving.GetTransform().SetPosition(Vector3f(2, 0, 0));
    manager.UpdateAll();
    EXPECT_EQ(Vector3f(1, 0, 0), movingBox.GetTransformInfo().previousWorldMatrix.GetPosition());
    EXPECT_EQ(Vector3f(2, 0, 0), movingBox.GetTransformInfo().worldMatrix.GetPosition());
    // The resting box ran no job in this frame. Its previous matrix moves from (0, 0, 0) to (0, 1,
    // 0) because the pass, seeing a newer stamp, notifies the scene's renderers with the last one.
    EXPECT_EQ(Vector3f(0, 1, 0), restingBox.GetTransformInfo().previousWorldMatrix.GetPosition());
    EXPECT_EQ(Vector3f(0, 1, 0), restingBox.GetTransformInfo().worldMatrix.GetPosition());

    // A second pass in the same frame changes nothing.
    manager.UpdateAll();
    // The stamp has not advanced since the last pass, so no second notification goes out and the
    // previous matrix stays at 1, not 2.
    EXPECT_EQ(Vector3f(1, 0, 0), movingBox.GetTransformInfo().previousWorldMatrix.GetPosition());
}

TEST_F(RendererUpdateManagerTests, PrepareAllCallsEveryHookWithTheStamp)
{
    RendererUpdateManager& manager = GetRendererUpdateManager();
    manager.SetPrepareHook(kRendererLine, &CountingPrepare);
    manager.SetPrepareHook(kRendererMesh, &CountingPrepare);
    manager.AdvanceStamp();
    manager.PrepareAll(GetGlobalIntermediateRenderers());
    EXPECT_EQ(2, s_Log.prepares);
    // Compared with GetStamp rather than a fixed number, because the manager's stamp carries over
    // from test to test.
    EXPECT_EQ(manager.GetStamp(), s_Log.preparedStamp);
    manager.SetPrepareHook(kRendererMesh, nullptr);
    manager.PrepareAll(GetGlobalIntermediateRenderers());
    // Only the line hook is left, so the count goes from 2 to 3.
    EXPECT_EQ(3, s_Log.prepares);
}

TEST_F(RendererUpdateManagerTests, DestroyingAManagerUnregistersOnlyTheSystemsItOwns)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int shared = -1;
    int own = -1;
    {
        // A second manager on the same dispatch. It looks for systems to share among its own
        // entries only, so it does not join the process-wide manager's mesh system despite equal
        // callbacks.
        RendererUpdateManager manager;
        manager.RegisterRendererType(kRendererTilemap, &UpdateBase);
        manager.RegisterRendererType(kRendererTrail, &UpdateBase);
        manager.RegisterRendererType(kRendererBillboard, &CountingJob, &CountingBatch, &CountingSingle, &CountingRelease);
        // The numbers are copied out because the manager is gone when they are checked.
        shared = manager.GetSystem(kRendererTilemap);
        own = manager.GetSystem(kRendererBillboard);
        ASSERT_GE(shared, 0);
        ASSERT_GE(own, 0);
        EXPECT_EQ(shared, manager.GetSystem(kRendererTrail));
    }
    EXPECT_EQ(0u, dispatch.GetActiveSystems() & ((1ull << shared) | (1ull << own)));
    // The process-wide manager's systems stay.
    EXPECT_NE(0u, dispatch.GetActiveSystems() & (1ull << GetRendererUpdateManager().GetSystem(kRendererLine)));
}

// With every change system taken the type gets none: nothing marks its renderers changed, and
// each on-demand update goes through the type's single-renderer job.
TEST_F(RendererUpdateManagerTests, ATypeWithoutASystemUpdatesThroughItsSingleJobEachTime)
{
    ScopedLogCapture capture;
    RendererUpdateManager& manager = GetRendererUpdateManager();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Has to come before the filling: registering frees the type's old system first, and the line
    // type would simply get that one back.
    manager.UnregisterRendererType(kRendererLine);
    std::vector<int> fillers;
    // Ends when all 64 bits are taken.
    while (dispatch.GetActiveSystems() != ~0ull)
        fillers.push_back(dispatch.RegisterSystem("Filler", TransformChangeDispatch::kPositionBit));
    manager.RegisterRendererType(kRendererLine, &CountingJob, &CountingBatch, &CountingSingle, &CountingRelease);
    EXPECT_EQ(-1, manager.GetSystem(kRendererLine));
    EXPECT_FALSE(manager.OwnsSystem(kRendererLine));

    GameObject& gameObject = MakeObject("Line");
    LineBox& line = Add<LineBox>(gameObject);
    const TransformHierarchy& hierarchy = *gameObject.GetTransform().GetHierarchyInternal();
    const int index = gameObject.GetTransform().GetHierarchyIndexInternal();
    EXPECT_EQ(0u, hierarchy.interestMask[index] & manager.GetChangeMask());
    manager.UpdateAll();
    // A type that owns no system is skipped by the pass, so no batch data is made.
    EXPECT_EQ(0, s_Log.batches);

    const int singles = s_Log.singles;
    gameObject.GetTransform().SetPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(Vector3f(2, 0, 0), line.GetWorldAABB().m_Center);
    EXPECT_EQ(Vector3f(2, 0, 0), line.GetWorldAABB().m_Center);
    // With no system there is no changed bit to show the renderer is current, so the second read
    // repeats the work: two reads, two single jobs.
    EXPECT_EQ(singles + 2, s_Log.singles);
    EXPECT_EQ(s_Log.singles, s_Log.releases);

    manager.UnregisterRendererType(kRendererLine);
    for (int& filler : fillers)
        dispatch.UnregisterSystem(filler);
    // Works only once the fillers have given their systems back; TearDown then finds the line type
    // registered as usual.
    manager.RegisterRendererType(kRendererLine, &CountingJob, &CountingBatch, &CountingSingle, &CountingRelease);
    EXPECT_GE(manager.GetSystem(kRendererLine), 0);
}
}
