// The player on the default data set with the garage's core API probe: a component added by
// its script class's name brings the class it requires and refuses a second one; the engine's
// calls by name reach the player connection, the layout measure callbacks and a culling group
// over the scene camera, whose visibility changes the probe hears; each refuses what its
// arguments forbid. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CullingGroup.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/ApiProbe.h"
#include "Scripts/Engine/layout/CSSLayout.h"
#include "Scripts/Engine/rendering/CullingGroup.h"
#include "Scripts/Engine/ZizavAction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace core_api_startup_tests
{
namespace
{
std::vector<std::string> ScriptClassesOnProbe(GameObject& gameObject)
{
    std::vector<std::string> names;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is<NuboBehaviour>())
            if (ScriptingClassPtr klass = static_cast<NuboBehaviour&>(component).GetScriptClass())
                names.push_back(do2rur_class_get_name(klass));
    }
    return names;
}

// The class name of what an engine call by name raised, or "".
std::string RaisedBy(ScriptCall& call)
{
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    return exception != nullptr ? do2rur_class_get_name(do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(exception))) : "";
}

ScriptingMethodPtr EngineEntry(const char* nameSpace, const char* className, const char* method)
{
    return FindMethodInAssembly("ZizavEngine.CoreModule.dll", nameSpace, className, method);
}

// The engine starts once per process: the cases share one boot of the data set with the garage's
// API probe and its script, whose journal records what the probe hears.
class CoreApiStartup : public ::testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        delete s_Harness;
        s_Harness = nullptr;
        delete s_Bundle;
        s_Bundle = nullptr;
    }

    void SetUp() override
    {
        if (!s_Prepared)
        {
            s_Prepared = true;
            Prepare();
        }
        ASSERT_TRUE(s_Ready);
    }

    static void Prepare()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        ASSERT_TRUE(BootTestScene(*s_Harness, RegisterScriptModules));
        ASSERT_TRUE(s_Harness->Frames(3));
        s_Probe = frameprobe::FindSceneRoot(Manifest::Garage::kApiProbe);
        ASSERT_NE(s_Probe, nullptr);
        for (int i = 0; i < s_Probe->GetComponentCount(); ++i)
            if (s_Probe->GetComponentAtIndex(i).Is<NuboBehaviour>())
                s_ProbeScript = static_cast<Garage::ApiProbe*>(static_cast<NuboBehaviour&>(s_Probe->GetComponentAtIndex(i)).GetInstance());
        ASSERT_NE(s_ProbeScript, nullptr);
        s_Eye = frameprobe::FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(s_Eye, nullptr);
        s_Camera = s_Eye->QueryComponent<Camera>();
        ASSERT_NE(s_Camera, nullptr);
        s_Ready = true;
    }

    // The culling part of the journal from nothing, for a case's group.
    static void ClearCullingJournal()
    {
        Garage::ApiJournal& journal = Garage::GetApiJournal();
        journal.cullingEvents = 0;
        journal.visibleSpheres = 0;
        journal.lastCullingIndex = -1;
        journal.lastCullingState = -1;
    }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline bool s_Prepared = false;
    static inline bool s_Ready = false;
    static inline GameObject* s_Probe = nullptr;
    static inline Garage::ApiProbe* s_ProbeScript = nullptr;
    static inline GameObject* s_Eye = nullptr;
    static inline Camera* s_Camera = nullptr;
};

// The probe's script starts once and casts straight down from the probe at the origin onto the
// ground's top face.
TEST_F(CoreApiStartup, TheProbeStartsOnceAndItsRayHitsTheGroundsTopFace)
{
    const Garage::ApiJournal& journal = Garage::GetApiJournal();
    EXPECT_EQ(journal.starts, 1);
    EXPECT_EQ(journal.planeHit, 1);
    EXPECT_FLOAT_EQ(journal.planeEnter, 0.5f);
}

// By class name: the lamp's bulb first, then the lamp; a second lamp is refused, and so is a
// class that does not exist.
TEST_F(CoreApiStartup, AComponentAddedByClassNameBringsTheClassItRequiresAndASecondIsRefused)
{
    const Garage::ApiJournal& journal = Garage::GetApiJournal();
    GameObject* probe = s_Probe;
    EngineString error;
    Zizav::Component* lamp = nullptr;
    Zizav::Component* secondLamp = nullptr;
    Zizav::Component* unknown = nullptr;
    EngineString secondError, unknownError;
    ASSERT_TRUE(s_Harness->Step([&] {
        lamp = AddComponentByName(*probe, Manifest::Garage::kProbeLampClass, &error);
        secondLamp = AddComponentByName(*probe, Manifest::Garage::kProbeLampClass, &secondError);
        unknown = AddComponentByName(*probe, "NoSuchProbe", &unknownError);
    }));
    ASSERT_NE(lamp, nullptr) << error.c_str();
    EXPECT_EQ(ScriptClassesOnProbe(*probe), (std::vector<std::string> {"ApiProbe", Manifest::Garage::kProbeBulbClass, Manifest::Garage::kProbeLampClass}));
    EXPECT_EQ(journal.bulbAwakes, 1);
    EXPECT_EQ(journal.lampAwakes, 1);
    EXPECT_EQ(secondLamp, nullptr);
    EXPECT_EQ(std::string(secondError.c_str()), std::string("Can't add 'ProbeLamp' to ") + Manifest::Garage::kApiProbe + " because a 'ProbeLamp' is already added to the game object!");
    EXPECT_EQ(unknown, nullptr);
    EXPECT_STREQ(unknownError.c_str(), "Can't add component because class 'NoSuchProbe' doesn't exist!");
}

// The player connection's entry points: a peer the probe hears, a message type that is not a GUID.
TEST_F(CoreApiStartup, ThePlayerConnectionsEntryPointsReachTheProbeAndRefuseAMessageTypeThatIsNoGUID)
{
    const Garage::ApiJournal& journal = Garage::GetApiJournal();
    ASSERT_TRUE(s_Harness->Step([&] {
        ScriptCall connected(EngineEntry("ZizavEngine.Networking.PlayerConnection", "PlayerConnection", "ConnectedCallbackInternal"));
        connected.AddInt(7);
        EXPECT_EQ(RaisedBy(connected), "");
        static const unsigned char bytes[] = {1, 2};
        ScriptCall message(EngineEntry("ZizavEngine.Networking.PlayerConnection", "PlayerConnection", "MessageCallbackInternal"));
        message.AddIntPtr(const_cast<unsigned char*>(bytes));
        message.AddInt64(2);
        message.AddInt64(7);
        message.AddString("not a guid");
        EXPECT_EQ(RaisedBy(message), "FormatException");
    }));
    EXPECT_EQ(journal.peersHeard, 1);
    EXPECT_EQ(journal.lastPeer, 7);
}

// A layout node measured by the probe; a node without a delegate is left as it was.
TEST_F(CoreApiStartup, ALayoutNodeIsMeasuredByItsDelegateAndOneWithoutIsLeftAsItWas)
{
    const Garage::ApiJournal& journal = Garage::GetApiJournal();
    Garage::ApiProbe* probeScript = s_ProbeScript;
    ASSERT_TRUE(s_Harness->Step([&] {
        System::IntPtr node;
        node.m_value = reinterpret_cast<void*>(std::intptr_t(0x5150));
        ZizavEngine::CSSLayout::Native::SetMeasureFunc(node, ZizavEngine::CSSLayout::LayoutMeasureFunction::Bind<&Garage::ApiProbe::Measure>(probeScript));
        for (std::intptr_t handle : {std::intptr_t(0x5150), std::intptr_t(0x6160)})
        {
            float size[2] = {-1, -1};
            ScriptCall measure(EngineEntry("ZizavEngine.CSSLayout", "Native", "CSSNodeMeasureInvoke"));
            measure.AddIntPtr(reinterpret_cast<void*>(handle));
            measure.AddFloat(10);
            measure.AddInt(1);
            measure.AddFloat(20);
            measure.AddInt(2);
            measure.AddIntPtr(size);
            EXPECT_EQ(RaisedBy(measure), "");
            EXPECT_EQ(size[0], handle == 0x5150 ? 11.0f : -1.0f);
            EXPECT_EQ(size[1], handle == 0x5150 ? 21.0f : -1.0f);
        }
        ZizavEngine::CSSLayout::Native::SetMeasureFunc(node, nullptr);
    }));
    EXPECT_EQ(journal.measures, 1);
}

// A culling group over the scene camera: a sphere before it, one behind it; the probe hears the
// one before come into view. Without a group the engine's call raises; disposed twice, then
// finalized, the group is freed once, nothing logged, and reports no more.
TEST_F(CoreApiStartup, ACullingGroupOverTheSceneCameraReportsTheSphereBeforeItAndIsFreedOnce)
{
    const Garage::ApiJournal& journal = Garage::GetApiJournal();
    Garage::ApiProbe* probeScript = s_ProbeScript;
    Camera* camera = s_Camera;
    ClearCullingJournal();
    std::uint32_t groupHandle = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* group = plat::do2rur::New<ZizavEngine::CullingGroup>();
        groupHandle = do2rur_gchandle_new(group, 0);
        CullingGroup* native = CreateOwnedCullingGroup(reinterpret_cast<ScriptingObjectPtr>(group));
        const Vector3f eyePosition(Manifest::Garage::kCameraPosition[0], Manifest::Garage::kCameraPosition[1], Manifest::Garage::kCameraPosition[2]);
        const Sphere spheres[] = {Sphere(eyePosition + Vector3f(0, 0, 10), 1), Sphere(eyePosition - Vector3f(0, 0, 10), 1)};
        native->SetBoundingSpheres(spheres, 2);
        native->SetTargetCamera(camera);
        group->onStateChanged = ZizavEngine::CullingGroup::StateChanged::Bind<&Garage::ApiProbe::OnCullingStateChanged>(probeScript);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(journal.cullingEvents, 1);
    EXPECT_EQ(journal.visibleSpheres, 1);
    EXPECT_EQ(journal.lastCullingIndex, 0);
    EXPECT_EQ(journal.lastCullingState, CullingGroup::kVisibleFlag);
    ASSERT_TRUE(s_Harness->Step([&] {
        ScriptCall send(EngineEntry("ZizavEngine", "CullingGroup", "SendEvents"));
        send.AddObject(nullptr);
        send.AddIntPtr(nullptr);
        send.AddInt(0);
        EXPECT_EQ(RaisedBy(send), "NullReferenceException");
    }));
    ScopedLogCapture log;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* group = static_cast<ZizavEngine::CullingGroup*>(static_cast<System::Object*>(do2rur_gchandle_get_target(groupHandle)));
        group->Dispose();
        group->Dispose();
        EXPECT_EQ(group->nativeCullingGroup.m_value, nullptr);
        group->Finalize();
        do2rur_gchandle_free(groupHandle);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(journal.cullingEvents, 1);
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
}

// A group with distance bands, measured from the camera as it moves: a sphere ten units before it
// and one ten units behind it, bands at 1 and 10000 (the spheres lie in band 1 from where the
// camera stands and in band 0 around it). The journal counts this group's events from nothing.
TEST_F(CoreApiStartup, ACullingGroupsDistanceBandsAndVisibilityFollowTheCameraAsItMoves)
{
    const Garage::ApiJournal& journal = Garage::GetApiJournal();
    Garage::ApiProbe* probeScript = s_ProbeScript;
    Camera* camera = s_Camera;
    GameObject* eye = s_Eye;
    ClearCullingJournal();
    std::uint32_t groupHandle = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* group = plat::do2rur::New<ZizavEngine::CullingGroup>();
        groupHandle = do2rur_gchandle_new(group, 0);
        CullingGroup* native = CreateOwnedCullingGroup(reinterpret_cast<ScriptingObjectPtr>(group));
        const Vector3f eyePosition = eye->GetTransform().GetPosition();
        const Sphere spheres[] = {Sphere(eyePosition + Vector3f(0, 0, 10), 1), Sphere(eyePosition - Vector3f(0, 0, 10), 1)};
        native->SetBoundingSpheres(spheres, 2);
        const float bands[] = {1.0f, 10000.0f};
        native->SetBoundingDistances(bands, 2);
        native->SetDistanceReferencePoint(eyePosition);
        native->SetTargetCamera(camera);
        group->onStateChanged = ZizavEngine::CullingGroup::StateChanged::Bind<&Garage::ApiProbe::OnCullingStateChanged>(probeScript);
    }));
    auto* banded = static_cast<ZizavEngine::CullingGroup*>(static_cast<System::Object*>(do2rur_gchandle_get_target(groupHandle)));
    CullingGroup* bandedNative = reinterpret_cast<CullingGroup*>(banded->nativeCullingGroup.m_value);
    ASSERT_NE(nullptr, bandedNative);
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(CullingGroup::kVisibleFlag | 1, bandedNative->GetState(0));
    EXPECT_EQ(1, bandedNative->GetState(1));
    // The sphere before the camera was reported first (visible and changed), then the one behind.
    EXPECT_EQ(journal.cullingEvents, 2);
    EXPECT_EQ(journal.lastCullingIndex, 1);
    EXPECT_EQ(journal.lastCullingState, 1);

    // The camera and the reference point move into the first sphere: it is in band 0 there.
    const Vector3f home = eye->GetTransform().GetPosition();
    ASSERT_TRUE(s_Harness->Step([&] {
        eye->GetTransform().SetPosition(home + Vector3f(0, 0, 10));
        bandedNative->SetDistanceReferencePoint(home + Vector3f(0, 0, 10));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(CullingGroup::kVisibleFlag | 0, bandedNative->GetState(0));
    EXPECT_EQ(1, bandedNative->GetState(1));
    EXPECT_EQ(journal.cullingEvents, 3);
    EXPECT_EQ(journal.lastCullingIndex, 0);
    EXPECT_EQ(journal.lastCullingState, CullingGroup::kVisibleFlag | 0);

    // Back home and turned about: the sphere behind is seen, the one before is not.
    ASSERT_TRUE(s_Harness->Step([&] {
        eye->GetTransform().SetPositionAndRotation(home, Quaternionf(0, 1, 0, 0));
        bandedNative->SetDistanceReferencePoint(home);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, bandedNative->GetState(0));
    EXPECT_EQ(CullingGroup::kVisibleFlag | 1, bandedNative->GetState(1));
    EXPECT_EQ(journal.cullingEvents, 5);
    // The newly visible sphere first, the one that went out of view after it.
    EXPECT_EQ(journal.lastCullingIndex, 0);
    ASSERT_TRUE(s_Harness->Step([&] {
        eye->GetTransform().SetPositionAndRotation(home, Quaternionf::identity());
        banded->Dispose();
        do2rur_gchandle_free(groupHandle);
    }));
}
}
}
