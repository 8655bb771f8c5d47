// The player on the default data set with the garage's core API probe: a component added by
// its script class's name brings the class it requires and refuses a second one; the engine's
// calls by name reach the player connection, the layout measure callbacks and a culling group
// over the scene camera, whose visibility changes the probe hears; each refuses what its
// arguments forbid. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/Garage.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/ApiProbe.h"
#include "Scripts/Engine/CSSLayout.h"
#include "Scripts/Engine/CullingGroup.h"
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

TEST(CoreApiStartup, TheProbeIsReachedByNameAndHearsTheCullingGroupOfTheSceneCamera)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
    ASSERT_TRUE(harness.Frames(3));

    const Garage::ApiJournal& journal = Garage::GetApiJournal();
    EXPECT_EQ(journal.starts, 1);
    // Straight down from the probe at the origin onto the ground's top face.
    EXPECT_EQ(journal.planeHit, 1);
    EXPECT_FLOAT_EQ(journal.planeEnter, 0.5f);

    GameObject* probe = frameprobe::FindSceneRoot(Manifest::Garage::kApiProbe);
    ASSERT_NE(probe, nullptr);
    Garage::ApiProbe* probeScript = nullptr;
    for (int i = 0; i < probe->GetComponentCount(); ++i)
        if (probe->GetComponentAtIndex(i).Is<NuboBehaviour>())
            probeScript = static_cast<Garage::ApiProbe*>(static_cast<NuboBehaviour&>(probe->GetComponentAtIndex(i)).GetInstance());
    ASSERT_NE(probeScript, nullptr);

    // By class name: the lamp's bulb first, then the lamp; a second lamp is refused.
    EngineString error;
    Zizav::Component* lamp = nullptr;
    Zizav::Component* secondLamp = nullptr;
    Zizav::Component* unknown = nullptr;
    EngineString secondError, unknownError;
    ASSERT_TRUE(harness.Step([&] {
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

    // The player connection's entry points: a peer the probe hears, a message type that is not
    // a GUID.
    ASSERT_TRUE(harness.Step([&] {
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

    // A layout node measured by the probe; a node without a delegate is left as it was.
    ASSERT_TRUE(harness.Step([&] {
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

    // A culling group over the scene camera: a sphere before it, one behind it.
    GameObject* eye = frameprobe::FindSceneRoot(Manifest::Garage::kCamera);
    ASSERT_NE(eye, nullptr);
    Camera* camera = eye->QueryComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    std::uint32_t groupHandle = 0;
    ASSERT_TRUE(harness.Step([&] {
        auto* group = plat::do2rur::New<ZizavEngine::CullingGroup>();
        groupHandle = do2rur_gchandle_new(group, 0);
        CullingGroup* native = CreateOwnedCullingGroup(reinterpret_cast<ScriptingObjectPtr>(group));
        const Vector3f eyePosition(Manifest::Garage::kCameraPosition[0], Manifest::Garage::kCameraPosition[1], Manifest::Garage::kCameraPosition[2]);
        const Sphere spheres[] = {Sphere(eyePosition + Vector3f(0, 0, 10), 1), Sphere(eyePosition - Vector3f(0, 0, 10), 1)};
        native->SetBoundingSpheres(spheres, 2);
        native->SetTargetCamera(camera);
        group->onStateChanged = ZizavEngine::CullingGroup::StateChanged::Bind<&Garage::ApiProbe::OnCullingStateChanged>(probeScript);
    }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(journal.cullingEvents, 1);
    EXPECT_EQ(journal.visibleSpheres, 1);
    EXPECT_EQ(journal.lastCullingIndex, 0);
    EXPECT_EQ(journal.lastCullingState, CullingGroup::kVisibleFlag);

    // Without a group the engine's call raises.
    ASSERT_TRUE(harness.Step([&] {
        ScriptCall send(EngineEntry("ZizavEngine", "CullingGroup", "SendEvents"));
        send.AddObject(nullptr);
        send.AddIntPtr(nullptr);
        send.AddInt(0);
        EXPECT_EQ(RaisedBy(send), "NullReferenceException");
    }));
    ScopedLogCapture log;
    ASSERT_TRUE(harness.Step([&] {
        auto* group = static_cast<ZizavEngine::CullingGroup*>(static_cast<System::Object*>(do2rur_gchandle_get_target(groupHandle)));
        // Disposed twice, then finalized: freed once, nothing logged.
        group->Dispose();
        group->Dispose();
        EXPECT_EQ(group->nativeCullingGroup.m_value, nullptr);
        group->Finalize();
        do2rur_gchandle_free(groupHandle);
    }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(journal.cullingEvents, 1);
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();

    // A group with distance bands, measured from the camera as it moves: a sphere ten units before
    // it and one ten units behind it, bands at 1 and 10000 (the spheres lie in band 1 from where
    // the camera stands and in band 0 around it).
    ASSERT_TRUE(harness.Step([&] {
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
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(CullingGroup::kVisibleFlag | 1, bandedNative->GetState(0));
    EXPECT_EQ(1, bandedNative->GetState(1));
    // The sphere before the camera was reported first (visible and changed), then the one behind.
    EXPECT_EQ(journal.cullingEvents, 3);
    EXPECT_EQ(journal.lastCullingIndex, 1);
    EXPECT_EQ(journal.lastCullingState, 1);

    // The camera and the reference point move into the first sphere: it is in band 0 there.
    const Vector3f home = eye->GetTransform().GetPosition();
    ASSERT_TRUE(harness.Step([&] {
        eye->GetTransform().SetPosition(home + Vector3f(0, 0, 10));
        bandedNative->SetDistanceReferencePoint(home + Vector3f(0, 0, 10));
    }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(CullingGroup::kVisibleFlag | 0, bandedNative->GetState(0));
    EXPECT_EQ(1, bandedNative->GetState(1));
    EXPECT_EQ(journal.cullingEvents, 4);
    EXPECT_EQ(journal.lastCullingIndex, 0);
    EXPECT_EQ(journal.lastCullingState, CullingGroup::kVisibleFlag | 0);

    // Back home and turned about: the sphere behind is seen, the one before is not.
    ASSERT_TRUE(harness.Step([&] {
        eye->GetTransform().SetPositionAndRotation(home, Quaternionf(0, 1, 0, 0));
        bandedNative->SetDistanceReferencePoint(home);
    }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(1, bandedNative->GetState(0));
    EXPECT_EQ(CullingGroup::kVisibleFlag | 1, bandedNative->GetState(1));
    EXPECT_EQ(journal.cullingEvents, 6);
    // The newly visible sphere first, the one that went out of view after it.
    EXPECT_EQ(journal.lastCullingIndex, 0);
    ASSERT_TRUE(harness.Step([&] {
        eye->GetTransform().SetPositionAndRotation(home, Quaternionf::identity());
        banded->Dispose();
        do2rur_gchandle_free(groupHandle);
    }));
}
}
}
