/*
 * Records when the messages of a script component arrive, and registers the garage's script
 * classes with the runtime. The messages count themselves in one shared journal, and several also
 * copy another counter as it stands at that moment, so the order of calls can be read back from
 * plain numbers. Start launches a coroutine whose steps are stamped with the same update count,
 * and the run-on-load methods copy the awake count into a journal of their own. The class
 * definitions and the registration at the end make these types known by name.
 */
#include "Scripts/Content/CartHeartbeat.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Content/AmbientDial.h"
#include "Scripts/Content/CartSetup.h"
#include "Scripts/Content/Muffler.h"
#include "Scripts/Content/PitCrew.h"
#include "Scripts/Content/RadioDial.h"
#include "Scripts/Content/SceneHopper.h"
#include "Scripts/Content/MouseProbe.h"
#include "Scripts/Content/CameraWatch.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Content/RenderProbe.h"
#include "Scripts/Content/RenderTally.h"
#include "Scripts/Content/ScreenTint.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/UI/UIRegistration.h"
#include "Scripts/Content/TouchProbe.h"
#include "Scripts/Content/MeshSculptor.h"
#include "Scripts/Content/SpeakerTuner.h"
#include "Scripts/Content/WebProbe.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/playables/AnimationPlayables.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ZizavWebRequestWWWModule.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Content/AnimationEventProbe.h"
#include "Scripts/Content/SignalmanDriver.h"
#include "Scripts/Content/CrateImpact.h"
#include "Scripts/Content/ApiProbe.h"
#include "Scripts/Content/GUIWorkbench.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/Coroutine.h"

namespace Garage
{
// A static local is zeroed before its first use, so the counters start at 0 without an
// initializer. There is one journal for the whole program: several CartHeartbeat components would
// add to the same counts.
HeartbeatJournal& GetHeartbeatJournal()
{
    static HeartbeatJournal journal;
    return journal;
}

namespace
{
// Stamps the coroutine's current step with the update count. The four slots match the four calls
// in one run of Pulse. A second run would raise pulseSteps to 5 and beyond without writing past
// the array, and the stamps of the first run would stay.
void NotePulse()
{
    HeartbeatJournal& journal = GetHeartbeatJournal();
    // The slot is chosen before the increment, so the first step fills slot 0 and the fourth fills
    // slot 3.
    if (journal.pulseSteps < 4)
        journal.updatesAtPulse[journal.pulseSteps] = journal.updates;
    ++journal.pulseSteps;
}
}

void CartHeartbeat::Awake()
{
    HeartbeatJournal& journal = GetHeartbeatJournal();
    ++journal.awakeCalls;
    // Stays 0 when the component wakes before any Update has run.
    journal.updatesAtAwake = journal.updates;
}

void CartHeartbeat::OnEnable()
{
    HeartbeatJournal& journal = GetHeartbeatJournal();
    ++journal.enableCalls;
    // For a single component's first enabling, 1 awake and 0 starts mean that OnEnable fell
    // between Awake and Start. Enabling it again overwrites both values, so they describe the
    // latest OnEnable.
    journal.awakesAtEnable = journal.awakeCalls;
    journal.startsAtEnable = journal.startCalls;
}

void CartHeartbeat::Start()
{
    HeartbeatJournal& journal = GetHeartbeatJournal();
    ++journal.startCalls;
    journal.updatesAtStart = journal.updates;
    // Calling Pulse only makes the iterator; StartCoroutine hands it to the engine, which resumes
    // it after each yielded wait.
    StartCoroutine(Pulse());
}

void CartHeartbeat::Update()
{
    ++GetHeartbeatJournal().updates;
}

void CartHeartbeat::LateUpdate()
{
    HeartbeatJournal& journal = GetHeartbeatJournal();
    ++journal.lateUpdates;
    // Update has already counted this frame, so with one component both numbers agree, such as 3
    // and 3 in the third frame. The difference lasts: if one Update goes without its LateUpdate,
    // the counts read 5 and 4 in the next frame, and each later frame is noted as out of step too.
    if (journal.lateUpdates != journal.updates)
        ++journal.lateUpdatesOutOfStep;
}

void CartHeartbeat::FixedUpdate()
{
    ++GetHeartbeatJournal().fixedUpdates;
}

void CartHeartbeat::OnDisable()
{
    HeartbeatJournal& journal = GetHeartbeatJournal();
    ++journal.disableCalls;
    journal.updatesAtDisable = journal.updates;
}

void CartHeartbeat::OnDestroy()
{
    HeartbeatJournal& journal = GetHeartbeatJournal();
    ++journal.destroyCalls;
    // With one component, a value of 1 after its destruction tells that OnDisable ran before
    // OnDestroy.
    journal.disablesAtDestroy = journal.disableCalls;
}

BootJournal& GetBootJournal()
{
    static BootJournal journal;
    return journal;
}

void Boot::BeforeFirstScene()
{
    BootJournal& journal = GetBootJournal();
    ++journal.beforeCalls;
    // Copied from the heartbeat's journal, so it counts CartHeartbeat components only. Set against
    // awakesAfter it shows whether the first scene's load woke them: 0 before and 1 after for one
    // cart.
    journal.awakesBefore = GetHeartbeatJournal().awakeCalls;
}

void Boot::AfterFirstScene()
{
    BootJournal& journal = GetBootJournal();
    ++journal.afterCalls;
    journal.awakesAfter = GetHeartbeatJournal().awakeCalls;
}

// Four notes surround three waits. The body runs only to the next co_yield when resumed, so a
// note's stamp tells how many updates had run when the wait before it ended. A null yield waits
// for the next frame; the last wait follows game time, so the number of updates it spans depends
// on the frame rate.
plat::do2rur::Iterator CartHeartbeat::Pulse()
{
    NotePulse();
    co_yield nullptr;
    NotePulse();
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    NotePulse();
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kPulseSeconds);
    NotePulse();
}
}

// Each definition ties a C++ class to the assembly, namespace and class name the runtime knows it
// by. The trailing builder calls add metadata: Gearing has to be serializable to be stored inside
// CartSetup, and the gearing field needs SerializeField because it is private, while public fields
// are stored without it.
DO2RUR_DEFINE(Garage::CartHeartbeat, "Garage.dll", "Garage", "CartHeartbeat")
DO2RUR_DEFINE(Garage::Gearing, "Garage.dll", "Garage", "Gearing", .serializable())
DO2RUR_DEFINE(Garage::CartSetup, "Garage.dll", "Garage", "CartSetup", .field_attribute<ZizavEngine::SerializeField>("gearing"))
DO2RUR_DEFINE(Garage::Boot, "Garage.dll", "Garage", "Boot")
DO2RUR_DEFINE(Garage::TrackSettings, "Garage.dll", "Garage", "TrackSettings")
DO2RUR_DEFINE(Garage::CrateImpact, "Garage.dll", "Garage", "CrateImpact")
DO2RUR_DEFINE(Garage::PitCrew, "Garage.dll", "Garage", "PitCrew")
DO2RUR_DEFINE(Garage::PitFlag, "Garage.dll", "Garage", "PitFlag", .attribute<ZizavEngine::DisallowMultipleInclusionAttribute>())
DO2RUR_DEFINE(Garage::TouchProbe, "Garage.dll", "Garage", "TouchProbe")
DO2RUR_DEFINE(Garage::SceneHopper, "Garage.dll", "Garage", "SceneHopper")
DO2RUR_DEFINE(Garage::WebProbe, "Garage.dll", "Garage", "WebProbe")
DO2RUR_DEFINE(Garage::SpeakerTuner, "Garage.dll", "Garage", "SpeakerTuner")
DO2RUR_DEFINE(Garage::Muffler, "Garage.dll", "Garage", "Muffler")
DO2RUR_DEFINE(Garage::RadioDial, "Garage.dll", "Garage", "RadioDial")
DO2RUR_DEFINE(Garage::MouseProbe, "Garage.dll", "Garage", "MouseProbe")
DO2RUR_DEFINE(Garage::MeshSculptor, "Garage.dll", "Garage", "MeshSculptor")
DO2RUR_DEFINE(Garage::ScreenTint, "Garage.dll", "Garage", "ScreenTint")
DO2RUR_DEFINE(Garage::RenderTally, "Garage.dll", "Garage", "RenderTally")
DO2RUR_DEFINE(Garage::CameraWatch, "Garage.dll", "Garage", "CameraWatch")
DO2RUR_DEFINE(Garage::AnimationEventProbe, "Garage.dll", "Garage", "AnimationEventProbe")
DO2RUR_DEFINE(Garage::SignalmanDriver, "Garage.dll", "Garage", "SignalmanDriver")
DO2RUR_DEFINE(Garage::SignalmanWaveWatch, "Garage.dll", "Garage", "SignalmanWaveWatch")
DO2RUR_DEFINE(Garage::SignalmanWalkWatch, "Garage.dll", "Garage", "SignalmanWalkWatch", .attribute<ZizavEngine::SharedBetweenAnimatorsAttribute>())
DO2RUR_DEFINE(Garage::AmbientDial, "Garage.dll", "Garage", "AmbientDial")

namespace
{
// A definition alone is paired with an entry here, also for a class defined beside its own code,
// such as GUIWorkbench. When adding a script, give it both.
DO2RUR_ASSEMBLY(RegisterGarageAssembly, "Garage.dll")
{
    a.Reg<Garage::CartHeartbeat>().Reg<Garage::Gearing>().Reg<Garage::CartSetup>().Reg<Garage::TrackSettings>().Reg<Garage::Boot>().Reg<Garage::CrateImpact>();
    a.Reg<Garage::PitCrew>().Reg<Garage::PitFlag>();
    a.Reg<Garage::TouchProbe>().Reg<Garage::SceneHopper>();
    a.Reg<Garage::WebProbe>();
    a.Reg<Garage::SpeakerTuner>().Reg<Garage::Muffler>().Reg<Garage::RadioDial>();
    a.Reg<Garage::MouseProbe>().Reg<Garage::MeshSculptor>();
    a.Reg<Garage::ScreenTint>().Reg<Garage::RenderTally>().Reg<Garage::CameraWatch>();
    a.Reg<Garage::AnimationEventProbe>().Reg<Garage::SignalmanDriver>().Reg<Garage::SignalmanWaveWatch>().Reg<Garage::SignalmanWalkWatch>();
    a.Reg<Garage::RenderProbe>();
    a.Reg<Garage::ApiProbe>().Reg<Garage::ProbeBulb>().Reg<Garage::ProbeLamp>();
    a.Reg<Garage::GUIWorkbench>();
    a.Reg<Garage::AmbientDial>();
}
}

void RegisterGarageScripts()
{
    RegisterZizavEngineCoreModule();
    // The test scene's GUI workbench draws with the immediate-mode GUI's classes.
    RegisterZizavEngineIMGUIModule();
    // The test scene's canvas board is drawn by the canvas toolkit.
    RegisterZizavEngineUI();
    // The game's scripts use the physics classes.
    RegisterZizavEnginePhysicsModule();
    // Web requests, and the download class that builds on them.
    RegisterZizavEngineWebRequestWWWModule();
    // The speaker's script tunes its sound.
    RegisterZizavEngineAudioModule();
    // The marker's rig drives it through a playable graph.
    RegisterZizavEngineAnimationModule();
    // Comes after the engine modules because the garage's classes use engine classes as bases and
    // field types.
    RegisterGarageAssembly();
}
