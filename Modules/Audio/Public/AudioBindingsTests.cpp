// The audio script API end to end: script wrappers call the internal calls, which reach the
// engine's sources, filters, listener and manager; the mixed output shows the effect.
#include "Modules/Audio/Public/AudioBindings.h"
#include "Modules/Audio/Public/AudioScriptClasses.h"
#include "Modules/Audio/Public/AudioTesting.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/playables/AudioPlayables.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/ZizavAction.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using plat::audiokit::FirstNonZeroFrame;
using plat::audiokit::MeasureBlock;

namespace
{
// The class name of what the call raised, or "" for nothing.
std::string RaisedBy(const std::function<void()>& call)
{
    // Only script exceptions are caught here. Any other C++ exception passes through and fails the
    // calling test.
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        // This is the bare class name without its namespace, so callers compare with
        // "NullReferenceException" and not with a qualified name.
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return std::string();
}

// Counts messages equal to the whole text. A message that merely contains the text counts as 0, so
// an expected string must match the logged one to the last character.
int CountMessages(const ScopedLogCapture& log, const std::string& text)
{
    int count = 0;
    for (const std::string& message : log.Messages())
        count += message == text ? 1 : 0;
    return count;
}

// Compared for equality by CountMessages, so it has to stay identical to the warning that Play
// logs.
const char* const kDelayedPlayWarning = "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!";
}

namespace audioextensiontest
{
// The extension objects are created by the script API from a type, so a test has no hand in their
// construction. Their overrides report through these globals, which outlive a test and must be
// zeroed before they are counted.
int s_SourceExtensionPlays = 0;
int s_SourceExtensionStops = 0;

// A spatializer plug-in's extensions, and a script data class that is no extension.
class SourceSpatializer : public ZizavEngine::AudioSourceExtension
{
    DO2RUR_CLASS(SourceSpatializer, ZizavEngine::AudioSourceExtension)
public:
    void Play() override { ++s_SourceExtensionPlays; }
    void Stop() override { ++s_SourceExtensionStops; }
    DO2RUR_END
};

class ListenerSpatializer : public ZizavEngine::AudioListenerExtension
{
    DO2RUR_CLASS(ListenerSpatializer, ZizavEngine::AudioListenerExtension)
public:
    DO2RUR_END
};

// It derives from ScriptableObject but from neither extension base, so it can be created as a
// script data object and must still be refused as an extension.
class Settings : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(Settings, ZizavEngine::ScriptableObject)
public:
    DO2RUR_END
};

// The assembly name here and in the DO2RUR_DEFINE lines below must agree. The tests that create
// extensions call this registration themselves, because SetUp does not.
DO2RUR_ASSEMBLY(RegisterAudioExtensionTests, "AudioExtensionTests.dll")
{
    a.Reg<SourceSpatializer>().Reg<ListenerSpatializer>().Reg<Settings>();
}

// Gives the runtime type object for a class, the form in which AddSpatializerExtension,
// AddAmbisonicExtension and AddExtension take the class to create.
template<class T>
System::Type* ExtensionType()
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &T::StaticClass()->type));
}
}

// These stand at global scope with qualified class names, outside the namespace that holds the
// classes. The strings give the assembly, script namespace and class name under which the runtime
// knows each one.
DO2RUR_DEFINE(audioextensiontest::SourceSpatializer, "AudioExtensionTests.dll", "AudioExtensionTests", "SourceSpatializer")
DO2RUR_DEFINE(audioextensiontest::ListenerSpatializer, "AudioExtensionTests.dll", "AudioExtensionTests", "ListenerSpatializer")
DO2RUR_DEFINE(audioextensiontest::Settings, "AudioExtensionTests.dll", "AudioExtensionTests", "Settings")

class AudioBindingsTests : public AudioTests
{
protected:
    // The base fixture is set up first, then the module's script classes are registered, and last
    // the internal calls that their methods go through.
    void SetUp() override
    {
        AudioTests::SetUp();
        RegisterZizavEngineAudioModule();
        RegisterAudioInternalCalls();
    }
    // The base list is extended, not replaced. NuboBehaviour is needed because the engine object
    // behind a script extension is one, as the extension tests check.
    void RegisterTestClasses() override
    {
        AudioTests::RegisterTestClasses();
        NuboBehaviour::RegisterClass();
        NuboScript::RegisterClass();
    }

    // Returns the script wrapper of an engine object. The cast is unchecked, so T has to be the
    // script class that belongs to the object's engine type. Asking twice for one object gives the
    // same wrapper, which lets the tests compare wrappers by pointer.
    template<class T>
    T* Script(Object& object)
    {
        return static_cast<T*>(Scripting::ScriptingWrapperFor(&object));
    }

    // Adds the filter to the source's own game object, so destroying that game object takes the
    // filter with it. Reset runs before the filter is handed out, so a test starts from the reset
    // values.
    template<class Filter>
    Filter& FilterOn(AudioSource& source)
    {
        Filter& filter = AddComponentOf<Filter>(source.GetGameObject());
        filter.Reset();
        return filter;
    }
};

// Each value set through the wrapper is checked by what the mixer produces as well as by its
// getter, so a setter that stored a value without passing it on would fail.
TEST_F(AudioBindingsTests, AScriptPlaysAndRetunesASourceHeardInTheMix)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    ZizavEngine::AudioSource* source = Script<ZizavEngine::AudioSource>(engineSource);
    ASSERT_NE(nullptr, source);
    // Both sides lead to the wrapper of one engine clip, so comparing pointers is enough.
    EXPECT_EQ(source->get_clip(), Script<ZizavEngine::AudioClip>(*engineSource.GetAudioClip()));
    EXPECT_FLOAT_EQ(1.0f, source->get_clip()->get_length());
    source->set_loop(true);
    source->set_pitch(1.5f);
    source->set_volume(0.5f);
    source->Play();
    manager->Update();
    EXPECT_TRUE(source->get_isPlaying());
    EXPECT_TRUE(source->get_loop());
    const plat::audiokit::BlockMeasure heard = MeasureBlock(Mix(kRate / 2), 0);
    // The 440 Hz tone at pitch 1.5 is heard at 440 × 1.5 = 660 Hz.
    EXPECT_NEAR(660.0, heard.frequency, 4.0);
    // A sine's rms is its peak divided by the square root of 2. The expected peak is 0.25 at half
    // volume, which gives about 0.177.
    EXPECT_NEAR(0.25 / std::sqrt(2.0), heard.rms, 0.01);
    EXPECT_GT(source->get_time(), 0.0f);

    source->Pause();
    manager->Update();
    // A result of -1 means that no frame in the block was other than zero, so the paused source
    // adds nothing to the mix.
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(480)));
    source->Stop();
    // No manager update comes between Stop and this check: the state has to change at once.
    EXPECT_FALSE(source->get_isPlaying());
    source->set_clip(nullptr);
    EXPECT_EQ(nullptr, source->get_clip());
}

TEST_F(AudioBindingsTests, PlayWithADelayInSamplesStartsThatMuchLaterAndWarns)
{
    // The two sources play constant values and sit at the listener's position, so their sum in the
    // mix shows exactly when the second one joins.
    ListenerAt(Vector3f(0, 0, 0));
    ScopedLogCapture log;
    ZizavEngine::AudioSource* now = Script<ZizavEngine::AudioSource>(SourceAt(Vector3f(0, 0, 0), ConstantClip(0.25f)));
    // An explicit delay of zero counts as no delay and must not log the warning.
    now->Play(0);
    EXPECT_EQ(0, CountMessages(log, kDelayedPlayWarning));

    AudioSource& engineLater = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.25f));
    Script<ZizavEngine::AudioSource>(engineLater)->Play(441); // a hundredth of a second
    // The same capture covers both calls, so a count of 1 here belongs to the second one.
    EXPECT_EQ(1, CountMessages(log, kDelayedPlayWarning));
    manager->Update();
    // The first source alone, then both: the step comes 480 output frames later.
    const std::vector<float> out = Mix(1000);
    // Output frames are interleaved in pairs, so index 2 × 479 is the first channel of frame 479,
    // the last one before the delayed start. The delay of 441 samples is 0.01 s, which is 480
    // output frames. Frame 479 therefore holds 0.25 and frame 480 holds 0.25 + 0.25 = 0.5.
    EXPECT_NEAR(0.25f, out[2 * 479], 1e-4);
    EXPECT_NEAR(0.5f, out[2 * 480], 1e-4);
}

TEST_F(AudioBindingsTests, PitchesThatAreNotFiniteAreRefusedWithTheirWarning)
{
    // Both infinities share one warning, while NaN has its own text.
    struct Case
    {
        float pitch;
        const char* warning;
    };
    const Case cases[] = {{std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {-std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value from script ignored!"}};
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    ZizavEngine::AudioSource* source = Script<ZizavEngine::AudioSource>(engineSource);
    // A valid pitch is stored first, so that the loop can show that a refused value leaves the
    // earlier one in place.
    source->set_pitch(0.75f);
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the counts separate, so each refused value has to log
        // exactly one message of its own.
        ScopedLogCapture log;
        source->set_pitch(c.pitch);
        EXPECT_EQ(1, CountMessages(log, c.warning)) << c.pitch;
        ASSERT_EQ(1u, log.Count());
        // The warning names the engine source by its instance ID, which ties the message to the
        // object that the script was changing.
        EXPECT_EQ(engineSource.GetInstanceID(), log.Logs()[0].instanceID);
        EXPECT_FLOAT_EQ(0.75f, source->get_pitch());
    }
}

// The same calls run twice, before and after the objects are destroyed. The first pass shows that
// they raise nothing on live objects, so an exception in the second pass comes from the
// destruction alone.
TEST_F(AudioBindingsTests, MembersOnADestroyedObjectRaiseNullReferenceException)
{
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    AudioLowPassFilter& engineLowPass = FilterOn<AudioLowPassFilter>(engineSource);
    AudioEchoFilter& engineEcho = FilterOn<AudioEchoFilter>(engineSource);
    AudioListener& engineListener = *ListenerAt(Vector3f(0, 0, 0)).QueryComponent<AudioListener>();
    ZizavEngine::AudioSource* source = Script<ZizavEngine::AudioSource>(engineSource);
    ZizavEngine::AudioLowPassFilter* lowPass = Script<ZizavEngine::AudioLowPassFilter>(engineLowPass);
    ZizavEngine::AudioEchoFilter* echo = Script<ZizavEngine::AudioEchoFilter>(engineEcho);
    ZizavEngine::AudioListener* listener = Script<ZizavEngine::AudioListener>(engineListener);
    // The clip's wrapper is fetched while the source is alive. Later it could not be: the first
    // pass sets the source's clip to null, and after the destruction the source's own members
    // raise.
    ZizavEngine::AudioClip* clip = source->get_clip();
    const std::function<void()> calls[] = {
        [&] { source->Play(); },
        [&] { source->Stop(); },
        [&] { source->Pause(); },
        [&] { source->get_volume(); },
        [&] { source->set_pitch(2.0f); },
        [&] { source->set_clip(nullptr); },
        [&] { source->get_isPlaying(); },
        [&] { source->GetNumExtensionProperties(); },
        [&] { source->ReadExtensionName(0); },
        [&] { lowPass->set_cutoffFrequency(1000.0f); },
        [&] { echo->get_delay(); },
        [&] { listener->ClearExtensionProperties(ZizavEngine::PropertyName {1}); },
        [&] { clip->get_length(); },
    };
    for (const std::function<void()>& call : calls)
        EXPECT_EQ("", RaisedBy(call));
    // The source and both filters share this game object and go together. The listener has a game
    // object of its own, and the clip belongs to none, so each needs its own call.
    DestroyGameObjectHierarchy(engineSource.GetGameObject());
    DestroyGameObjectHierarchy(engineListener.GetGameObject());
    DestroySingleObject(clips.back());
    // The fixture's list must not keep a pointer to the clip that was just destroyed.
    clips.pop_back();
    // Indexed, unlike the first pass, so that a failure names the call that did not raise.
    for (size_t i = 0; i < std::size(calls); ++i)
        EXPECT_EQ("NullReferenceException", RaisedBy(calls[i])) << "call " << i;
}

TEST_F(AudioBindingsTests, FilterPropertiesConvertAsTheirFieldsStoreThem)
{
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    auto* lowPass = Script<ZizavEngine::AudioLowPassFilter>(FilterOn<AudioLowPassFilter>(engineSource));
    AudioEchoFilter& engineEcho = FilterOn<AudioEchoFilter>(engineSource);
    auto* echo = Script<ZizavEngine::AudioEchoFilter>(engineEcho);
    AudioReverbFilter& engineReverb = FilterOn<AudioReverbFilter>(engineSource);
    auto* reverb = Script<ZizavEngine::AudioReverbFilter>(engineReverb);

    lowPass->set_cutoffFrequency(22000.0f); // beyond the range: the curve key clamps to 1
    EXPECT_FLOAT_EQ(22000.0f, lowPass->get_cutoffFrequency());
    // Below the range, the stored key clamps to the other end, which reads back as 10.
    lowPass->set_cutoffFrequency(-5.0f);
    EXPECT_FLOAT_EQ(10.0f, lowPass->get_cutoffFrequency());

    // The delay loses its fraction and has a floor of zero: 2.9 reads back as 2, 500 stays 500,
    // and both -3 and NaN read back as 0.
    struct DelayCase
    {
        float set;
        float read;
    };
    for (const DelayCase& c : {DelayCase {2.9f, 2.0f}, DelayCase {500.0f, 500.0f}, DelayCase {-3.0f, 0.0f}, DelayCase {std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        echo->set_delay(c.set);
        EXPECT_FLOAT_EQ(c.read, echo->get_delay()) << c.set;
    }
    echo->set_wetMix(0.25f);
    // Read from the engine field and not through the getter, so a conversion that the setter and
    // getter undo for each other could not hide here.
    EXPECT_FLOAT_EQ(0.25f, engineEcho.m_WetMix);

    // A preset row overwrites the fields it controls; the user preset keeps what is set.
    reverb->set_reverbPreset(1);
    // The preset's own room value is read and not written out as a number, so the test does not
    // depend on the contents of the preset row.
    const float presetRoom = reverb->get_room();
    reverb->set_room(-123.0f);
    // While preset 1 is active, the written -123 is replaced by the preset's value.
    EXPECT_FLOAT_EQ(presetRoom, reverb->get_room());
    reverb->set_dryLevel(-50.0f);
    // The dry level is not among the fields that this preset controls, so a value written to it
    // stays.
    EXPECT_FLOAT_EQ(-50.0f, reverb->get_dryLevel());
    // From here on a room value written by script is kept, so the same -123 that was overridden
    // above now reads back.
    reverb->set_reverbPreset(AudioReverbFilter::kUserPreset);
    reverb->set_room(-123.0f);
    EXPECT_FLOAT_EQ(-123.0f, reverb->get_room());
    EXPECT_EQ(AudioReverbFilter::kUserPreset, reverb->get_reverbPreset());
}

// The tone at 8000 Hz lies four octaves above the new cutoff of 500 Hz (8000 / 500 = 16), so even
// a gentle filter slope has to reduce it clearly.
TEST_F(AudioBindingsTests, ALowPassCutoffSetFromScriptLowersAHighTone)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ToneClip(8000.0f));
    auto* lowPass = Script<ZizavEngine::AudioLowPassFilter>(FilterOn<AudioLowPassFilter>(engineSource));
    engineSource.Play();
    manager->Update();
    // Measured with the cutoff the filter has after Reset, as the level to compare with.
    const double open = MeasureBlock(Mix(kRate / 4), 0).rms;
    lowPass->set_cutoffFrequency(500.0f);
    Mix(kRate / 20); // the filter settles
    const double closed = MeasureBlock(Mix(kRate / 4), 0).rms;
    // Requires less than a fifth of the open level and no exact value, so the test is not tied to
    // the filter's precise slope.
    EXPECT_LT(closed, open * 0.2);
}

TEST_F(AudioBindingsTests, ExtensionPropertiesAreReadByIndexAndClearedByExtensionName)
{
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    AudioExtensionProperties& stored = engineSource.GetExtensionProperties();
    // Write takes the extension's name, the property's name and the value. Extension 7 is written
    // on both sides of extension 8, so that clearing it later has to remove entries that are not
    // next to each other.
    stored.Write(7, 100, 0.5f);
    stored.Write(8, 101, 1.5f);
    stored.Write(7, 102, 2.5f);
    ZizavEngine::AudioSource* source = Script<ZizavEngine::AudioSource>(engineSource);
    ASSERT_EQ(3, source->GetNumExtensionProperties());
    // Entries keep the order in which they were written, so index 1 is the second write: extension
    // 8, property 101, value 1.5.
    EXPECT_EQ(8, source->ReadExtensionName(1).id);
    EXPECT_EQ(101, source->ReadExtensionPropertyName(1).id);
    EXPECT_FLOAT_EQ(1.5f, source->ReadExtensionPropertyValue(1));
    // The valid indexes are 0 to 2. The nearest ones outside, -1 and 3, read as name 0 and value 0
    // and raise nothing.
    for (int outside : {-1, 3})
    {
        EXPECT_EQ(0, source->ReadExtensionName(outside).id);
        EXPECT_EQ(0, source->ReadExtensionPropertyName(outside).id);
        EXPECT_FLOAT_EQ(0.0f, source->ReadExtensionPropertyValue(outside));
    }
    source->ClearExtensionProperties(ZizavEngine::PropertyName {7});
    // Both entries of extension 7 are gone, and the one of extension 8 has moved from index 1 to
    // index 0. A script that holds indexes across a clear would read the wrong entry.
    ASSERT_EQ(1, source->GetNumExtensionProperties());
    EXPECT_EQ(8, source->ReadExtensionName(0).id);

    AudioListener& engineListener = *ListenerAt(Vector3f(0, 0, 0)).QueryComponent<AudioListener>();
    // The listener stores its properties in the same kind of container, so one entry is enough to
    // show that its internal calls reach it.
    engineListener.GetExtensionProperties().Write(3, 4, 5.0f);
    ZizavEngine::AudioListener* listener = Script<ZizavEngine::AudioListener>(engineListener);
    EXPECT_EQ(1, listener->GetNumExtensionProperties());
    EXPECT_FLOAT_EQ(5.0f, listener->ReadExtensionPropertyValue(0));
    listener->ClearExtensionProperties(ZizavEngine::PropertyName {3});
    EXPECT_EQ(0, listener->GetNumExtensionProperties());
}

TEST_F(AudioBindingsTests, TheListenerVolumeScalesTheMixWithoutChangingTheSettingAndPauseSilencesIt)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    engineSource.Play();
    manager->Update();
    // The manager's volume setting is noted before the script changes the listener's, because the
    // two must stay separate values.
    const float setting = manager->GetVolume();
    ZizavEngine::AudioListener::set_volume(0.5f);
    EXPECT_FLOAT_EQ(setting, manager->GetVolume());
    // The source's constant 0.5 times the listener volume 0.5 gives 0.25. The signal is constant,
    // so any sample of the block would do.
    EXPECT_NEAR(0.25f, Mix(100)[50], 1e-4);
    ZizavEngine::AudioListener::set_pause(true);
    // The pause flag, unlike the volume, is read back straight from the manager.
    EXPECT_TRUE(manager->GetListenerPause());
    EXPECT_EQ(-1, FirstNonZeroFrame(Mix(100)));
    ZizavEngine::AudioListener::set_pause(false);
    EXPECT_FALSE(manager->GetListenerPause());
}

TEST_F(AudioBindingsTests, SettingsAndTheExtensionManagerWorkWithoutPlugins)
{
    EXPECT_EQ("", ZizavEngine::AudioSettings::GetSpatializerPluginName()->ToUtf8());
    EXPECT_EQ("", ZizavEngine::AudioSettings::GetAmbisonicDecoderPluginName()->ToUtf8());
    // No listener exists yet, so the answer is null. Once one is made, the same call returns that
    // listener's own wrapper.
    EXPECT_EQ(nullptr, ZizavEngine::AudioExtensionManager::GetAudioListener());
    AudioListener& engineListener = *ListenerAt(Vector3f(0, 0, 0)).QueryComponent<AudioListener>();
    EXPECT_EQ(Script<ZizavEngine::AudioListener>(engineListener), ZizavEngine::AudioExtensionManager::GetAudioListener());

    // Without the spatialize flag no extension is made; the update copes with an empty list.
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    ZizavEngine::AudioSource* source = Script<ZizavEngine::AudioSource>(engineSource);
    EXPECT_FALSE(source->get_spatialize());
    // The callback is invoked directly here. With the spatialize flag off, it has to leave the
    // source's extension field null.
    ZizavEngine::AudioSettings::InvokeOnAudioSourcePlay(source);
    EXPECT_EQ(nullptr, source->spatializerExtension);
    ZizavEngine::AudioSettings::InvokeOnAudioManagerUpdate();
    EXPECT_EQ(0, ZizavEngine::AudioExtensionManager::GetListedCount());
}

namespace
{
// The handlers are bound as plain functions and have no object to record into, so both append to
// this one string. It outlives a test, so each test clears it before it counts on the content.
std::string& ConfigurationCalls()
{
    static std::string calls;
    return calls;
}
void FirstHandler(bool changed)
{
    ConfigurationCalls() += changed ? "first:true;" : "first:false;";
}
void SecondHandler(bool changed)
{
    ConfigurationCalls() += changed ? "second:true;" : "second:false;";
}
}

TEST_F(AudioBindingsTests, TheConfigurationChangeHandlerCallsItsDelegatesInOrder)
{
    using Handler = ZizavEngine::AudioConfigurationChangeHandler;
    ConfigurationCalls().clear();
    ZizavEngine::AudioSettings::OnAudioConfigurationChanged() = nullptr;
    // With no delegate set, the invocation has to return quietly: nothing is recorded and nothing
    // is raised.
    ZizavEngine::AudioSettings::InvokeOnAudioConfigurationChanged(true);
    EXPECT_EQ("", ConfigurationCalls());
    // Combine keeps the order of its arguments, and the record shows the first handler's entry
    // before the second's.
    ZizavEngine::AudioSettings::OnAudioConfigurationChanged() = Handler::Combine(Handler::Bind<&FirstHandler>(), Handler::Bind<&SecondHandler>());
    ZizavEngine::AudioSettings::InvokeOnAudioConfigurationChanged(true);
    EXPECT_EQ("first:true;second:true;", ConfigurationCalls());
    // The handler is static and outlives the test, so it is emptied again before other tests raise
    // the event.
    ZizavEngine::AudioSettings::OnAudioConfigurationChanged() = nullptr;
}

// The table is built from the module's assembly by kind: what the scripts define is found, a
// required entry they lack is reported, an optional one is not; the engine's calls go through
// the table, which a script reload replaces.
TEST_F(AudioBindingsTests, TheModuleTableFindsTheScriptsEntriesAndTheCallbacksUseIt)
{
    // An existing table is dropped first and the log capture opened next, so that
    // GetAudioScriptClasses builds the table while its messages about missing entries can be
    // counted.
    CleanupAudioScriptClasses();
    ScopedLogCapture log;
    const AudioScriptClasses& table = GetAudioScriptClasses();
    const char* const assembly = "ZizavEngine.AudioModule.dll";
    struct ClassEntry
    {
        ScriptingClassPtr entry;
        const char* nameSpace;
        const char* name;
    };
    for (const ClassEntry& c : {ClassEntry {table.audioClipPlayable, "ZizavEngine.Audio", "AudioClipPlayable"},
             ClassEntry {table.audioMixerPlayable, "ZizavEngine.Audio", "AudioMixerPlayable"},
             ClassEntry {table.audioPlayableOutput, "ZizavEngine.Audio", "AudioPlayableOutput"}})
    {
        EXPECT_NE(nullptr, c.entry) << c.name;
        // The expected pointer comes from a separate lookup by name, which shows that the entry is
        // the right class and not merely some class.
        EXPECT_EQ(FindClass(assembly, c.nameSpace, c.name), c.entry) << c.name;
    }
    struct MethodEntry
    {
        ScriptingMethodPtr entry;
        const char* className;
        const char* name;
    };
    for (const MethodEntry& m : {MethodEntry {table.audioSettingsInvokeOnAudioConfigurationChanged, "AudioSettings", "InvokeOnAudioConfigurationChanged"},
             MethodEntry {table.audioSettingsInvokeOnAudioManagerUpdate, "AudioSettings", "InvokeOnAudioManagerUpdate"},
             MethodEntry {table.audioSettingsInvokeOnAudioSourcePlay, "AudioSettings", "InvokeOnAudioSourcePlay"},
             MethodEntry {table.audioClipInvokePCMReaderCallback, "AudioClip", "InvokePCMReaderCallback_Internal"},
             MethodEntry {table.audioClipInvokePCMSetPositionCallback, "AudioClip", "InvokePCMSetPositionCallback_Internal"}})
    {
        // A method that the scripts lack gives null on both sides, so this line holds for it too.
        // The check of the report below tells a found entry from a missing one.
        EXPECT_EQ(FindMethodInAssembly(assembly, "ZizavEngine", m.className, m.name), m.entry) << m.name;
        const std::string report = std::string("Unable to find method ") + m.name + " in [" + assembly + "]ZizavEngine." + m.className;
        // A missing method has to be reported exactly once and a found one not at all. For the PCM
        // reader the text would be "Unable to find method InvokePCMReaderCallback_Internal in
        // [ZizavEngine.AudioModule.dll]ZizavEngine.AudioClip".
        EXPECT_EQ(m.entry == nullptr ? 1 : 0, CountMessages(log, report)) << m.name;
    }
    EXPECT_EQ(FindClass(assembly, "ZizavEngine", "WebCamDevice"), table.webCamDevice);
    // This entry is optional: whether or not the class exists, no message about it may appear.
    EXPECT_EQ(0, CountMessages(log, std::string("Unable to find type [") + assembly + "]ZizavEngine.WebCamDevice"));

    using Handler = ZizavEngine::AudioConfigurationChangeHandler;
    ConfigurationCalls().clear();
    ZizavEngine::AudioSettings::OnAudioConfigurationChanged() = Handler::Bind<&FirstHandler>();
    // The engine side makes this call through the table, once before the table is cleared and once
    // after it is rebuilt. The values false and true tell the two calls apart in the record.
    ScriptInvokeOnAudioConfigurationChanged(false);
    RunScriptingClassCacheClears();
    // Peek looks at the table without building it. GetAudioScriptClasses would create a new one
    // and hide whether the clear had worked.
    EXPECT_EQ(nullptr, PeekAudioScriptClasses());
    RunScriptingClassCacheBuilds();
    ScriptInvokeOnAudioConfigurationChanged(true);
    // The delegate was set once and is still called after the rebuild, because it is kept in the
    // script class and not in the table.
    EXPECT_EQ("first:false;first:true;", ConfigurationCalls());
    ZizavEngine::AudioSettings::OnAudioConfigurationChanged() = nullptr;
}

TEST_F(AudioBindingsTests, TheAudioPlayablesAndTheirOutputAreFoundInTheirNamespaceAndCompareByHandle)
{
    using ZizavEngine::Audio::AudioClipPlayable;
    using ZizavEngine::Audio::AudioMixerPlayable;
    // The lookup goes by assembly, namespace, class and method name, so it fails if a playable is
    // registered under another namespace.
    for (const char* name : {"AudioClipPlayable", "AudioMixerPlayable", "AudioPlayableOutput"})
        EXPECT_NE(nullptr, FindMethodInAssembly("ZizavEngine.AudioModule.dll", "ZizavEngine.Audio", name, "GetHandle")) << name;
    AudioClipPlayable a {}, b {};
    a.m_Handle = b.m_Handle = ZizavEngine::Playables::PlayableHandle::get_Null();
    EXPECT_TRUE(a.Equals(b));
    // The null handle carries version 10. The next step changes nothing but that version, to show
    // that two handles with the same pointer and different versions are unequal.
    EXPECT_EQ(10, a.GetHandle().version);
    b.m_Handle.version = 11; // the node was reused since
    EXPECT_FALSE(a.Equals(b));
    AudioMixerPlayable mixer {}, other {};
    // The address of the local serves as a distinct non-null pointer for the comparison, not as a
    // real playable node.
    mixer.m_Handle.pointer.m_value = &mixer;
    other.m_Handle = mixer.m_Handle;
    EXPECT_TRUE(mixer.Equals(other));
    other.m_Handle.pointer.m_value = &other;
    EXPECT_FALSE(mixer.Equals(other));
    ZizavEngine::Audio::AudioPlayableOutput output {}, same {};
    output.m_Handle = same.m_Handle = mixer.m_Handle;
    EXPECT_TRUE(output.Equals(same));
    // The copied version was 0, since the structs start out zeroed, so 11 makes the handles differ
    // while their pointers still agree.
    same.m_Handle.version = 11;
    EXPECT_FALSE(output.Equals(same));
}

TEST_F(AudioBindingsTests, AScriptFindsAMixersGroupAndSnapshotsAndDrivesItsExposedParameter)
{
    using ZizavEngine::Audio::AudioMixerGroup;
    using ZizavEngine::Audio::AudioMixerSnapshot;
    // Music's volume exposed as "MusicVolume"; snapshot "Quiet" takes it down by 6 dB.
    AudioMixerConstant c = TwoGroupMixerConstant(40);
    // The one entry here and the one name "MusicVolume" set below belong together, so both lists
    // must have the same length and order.
    c.exposedParameters = {2};
    AudioMixer& engineMixer = *CreateObjectOfType<AudioMixer>();
    engineMixer.SetName("Band");
    engineMixer.SetMixerConstant(WriteAudioMixerConstant(c));
    engineMixer.SetExposedParameterNames({"MusicVolume"});
    // The order matters later: the mixer is at index 0, the two groups at 1 and 2, and the
    // snapshots after them. The test refers to the "Music" group as made[2], and the cleanup loop
    // destroys everything in the list.
    std::vector<Object*> made = {&engineMixer};
    for (size_t i = 0; i < c.groups.size(); ++i)
    {
        ::AudioMixerGroup* group = CreateObjectOfType<::AudioMixerGroup>();
        group->SetName(c.groupNames[i].c_str());
        group->SetAudioMixer(&engineMixer);
        // The GUID ties the group object to its entry in the mixer's constant. Group objects and
        // constant entries therefore have to come from the same index i.
        group->SetGroupID(GUID {{c.groupGUIDs[i][0], 0, 0, 0}});
        made.push_back(group);
    }
    for (int i = 0; i < 2; ++i)
    {
        ::AudioMixerSnapshot* snapshot = CreateObjectOfType<::AudioMixerSnapshot>();
        snapshot->SetName(i == 0 ? "Loud" : "Quiet");
        snapshot->SetAudioMixer(&engineMixer);
        // A snapshot is tied to the constant by its index: 0 is "Loud" and 1 is "Quiet".
        snapshot->SetSnapshotIndex(i);
        made.push_back(snapshot);
    }

    auto* mixer = Script<ZizavEngine::Audio::AudioMixer>(engineMixer);
    ASSERT_NE(nullptr, mixer);
    EXPECT_STREQ("AudioMixer", do2rur_class_get_name(do2rur_object_get_class(mixer)));
    // The search text is in lower case and still finds "Music", so the match ignores case.
    plat::do2rur::Array<AudioMixerGroup*>* found = mixer->FindMatchingGroups(System::String::New("music"));
    ASSERT_EQ(1, found->Length());
    AudioMixerGroup* music = (*found)[0];
    EXPECT_EQ(Script<AudioMixerGroup>(*made[2]), music);
    EXPECT_EQ(mixer, music->get_audioMixer());
    // An empty search text matches both groups.
    EXPECT_EQ(2, mixer->FindMatchingGroups(System::String::New(""))->Length());
    EXPECT_EQ(nullptr, mixer->get_outputAudioMixerGroup());

    // A source the script routes into "Music" is heard through it.
    ZizavEngine::AudioSource* source = Script<ZizavEngine::AudioSource>(SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f)));
    source->set_outputAudioMixerGroup(music);
    EXPECT_EQ(music, source->get_outputAudioMixerGroup());
    source->Play();
    manager->Update();
    // One block is mixed and dropped before the next is measured, so that the change has settled
    // by the time the last sample is read.
    Mix(480);
    EXPECT_NEAR(0.5f, Mix(480).back(), 1e-3);

    AudioMixerSnapshot* quietSnapshot = mixer->FindSnapshot(System::String::New("Quiet"));
    ASSERT_NE(nullptr, quietSnapshot);
    EXPECT_EQ(mixer, quietSnapshot->get_audioMixer());
    // An unknown snapshot name gives null and not an exception. A null name or a destroyed mixer
    // is treated differently further down.
    EXPECT_EQ(nullptr, mixer->FindSnapshot(System::String::New("Silent")));
    quietSnapshot->TransitionTo(0.0f);
    // The transition is carried out by the mixer's update. With a transition time of zero, one
    // update with no elapsed time is enough to complete it.
    engineMixer.Update(0.0f);
    Mix(480);
    // A change of -6.0206 dB halves the amplitude (10 to the power of -6.0206 / 20 is 0.5), so the
    // 0.5 heard before becomes 0.25.
    EXPECT_NEAR(0.25f, Mix(480).back(), 2e-3);

    auto* snapshots = plat::do2rur::NewArray<AudioMixerSnapshot*>(2);
    (*snapshots)[0] = mixer->FindSnapshot(System::String::New("Loud"));
    (*snapshots)[1] = quietSnapshot;
    // The weights run parallel to the snapshots and need not add up to 1, because the mixer
    // divides by their sum.
    auto* weights = plat::do2rur::NewArray<float>(2);
    (*weights)[0] = 3.0f;
    (*weights)[1] = 1.0f;
    mixer->TransitionToSnapshots(snapshots, weights, 0.0f);
    engineMixer.Update(0.0f);
    float value = 0.0f;
    EXPECT_TRUE(mixer->GetFloat(System::String::New("MusicVolume"), &value));
    // The blend is made in decibels: (3 × 0 + 1 × -6.0206) / 4 is about -1.505 dB. A blend of
    // amplitudes, (3 × 1 + 1 × 0.5) / 4 = 0.875, would give about -1.16 dB instead.
    EXPECT_NEAR(-6.0206f / 4.0f, value, 1e-4);

    EXPECT_TRUE(mixer->SetFloat(System::String::New("MusicVolume"), -80.0f));
    engineMixer.Update(0.0f);
    Mix(480);
    // As a plain factor, -80 dB would leave 0.5 × 0.0001 = 0.00005, which is above this tolerance.
    // The check therefore requires full silence at this level.
    EXPECT_NEAR(0.0f, Mix(480).back(), 1e-6);
    EXPECT_TRUE(mixer->GetFloat(System::String::New("MusicVolume"), &value));
    EXPECT_FLOAT_EQ(-80.0f, value);
    EXPECT_TRUE(mixer->ClearFloat(System::String::New("MusicVolume")));
    // "Volume" is not an exposed name, so the call returns false and raises nothing. A null name,
    // by contrast, raises.
    EXPECT_FALSE(mixer->SetFloat(System::String::New("Volume"), 0.0f));

    EXPECT_EQ("NullReferenceException", RaisedBy([&] { mixer->SetFloat(nullptr, 0.0f); }));
    EXPECT_EQ("NullReferenceException", RaisedBy([&] { mixer->TransitionToSnapshots(nullptr, weights, 0.0f); }));
    // The source is routed into the "Music" group, so it is stopped before the mixer objects are
    // destroyed.
    source->Stop();
    for (Object* object : made)
        DestroySingleObject(object);
    // The wrappers outlive their engine objects, and a member called on them now raises.
    EXPECT_EQ("NullReferenceException", RaisedBy([&] { mixer->FindSnapshot(System::String::New("Quiet")); }));
    EXPECT_EQ("NullReferenceException", RaisedBy([&] { music->get_audioMixer(); }));
}

// An extension is made as script data objects are, with an engine object of its own, once per
// source or listener; a type that is no extension of that kind gives none.
TEST_F(AudioBindingsTests, ExtensionsAreScriptDataObjectsMadeOncePerSourceAndListener)
{
    using namespace audioextensiontest;
    // SetUp registers the audio module alone. Creating script data objects also needs the core
    // module, the NuboBehaviour internal calls and the assembly that holds the test's extension
    // classes.
    RegisterZizavEngineCoreModule();
    RegisterNuboBehaviourInternalCalls();
    RegisterAudioExtensionTests();
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    ZizavEngine::AudioSource* source = Script<ZizavEngine::AudioSource>(engineSource);
    // A script data class of no extension kind and an extension of the wrong kind are both refused
    // with null. The source's field must stay empty, or a later valid call would find it taken.
    EXPECT_EQ(nullptr, source->AddSpatializerExtension(ExtensionType<Settings>()));
    EXPECT_EQ(nullptr, source->AddSpatializerExtension(ExtensionType<ListenerSpatializer>()));
    EXPECT_EQ(nullptr, source->spatializerExtension);

    ZizavEngine::AudioSourceExtension* extension = source->AddSpatializerExtension(ExtensionType<SourceSpatializer>());
    ASSERT_NE(nullptr, extension);
    // The engine object behind the wrapper is a NuboBehaviour marked as a scriptable object, the
    // same as for any other script data object.
    auto* native = dynamic_cast<NuboBehaviour*>(Scripting::GetCachedPtrFromScriptingWrapper(extension));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(kScriptKindScriptableObject, native->GetScriptType());
    // An index of -1 means that the extension is not in the manager's update list.
    EXPECT_EQ(-1, extension->m_ExtensionManagerUpdateIndex);
    EXPECT_EQ(extension, source->AddSpatializerExtension(ExtensionType<SourceSpatializer>()));
    // The ambisonic extension has a place of its own on the source, so the same type gives a
    // second, separate object here, although the spatializer place is already filled.
    ZizavEngine::AudioSourceExtension* decoder = source->AddAmbisonicExtension(ExtensionType<SourceSpatializer>());
    ASSERT_NE(nullptr, decoder);
    EXPECT_NE(extension, decoder);

    AudioListener& engineListener = *ListenerAt(Vector3f(0, 0, 0)).QueryComponent<AudioListener>();
    ZizavEngine::AudioListener* listener = Script<ZizavEngine::AudioListener>(engineListener);
    EXPECT_EQ(nullptr, listener->AddExtension(ExtensionType<SourceSpatializer>()));
    ZizavEngine::AudioListenerExtension* heard = listener->AddExtension(ExtensionType<ListenerSpatializer>());
    ASSERT_NE(nullptr, heard);
    EXPECT_NE(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(heard));
    EXPECT_EQ(heard, listener->AddExtension(ExtensionType<ListenerSpatializer>()));
    // The three extensions have engine objects of their own, which the test destroys itself. The
    // casts are there because the wrappers have different types.
    for (System::Object* made : {static_cast<System::Object*>(extension), static_cast<System::Object*>(decoder), static_cast<System::Object*>(heard)})
        DestroySingleObject(Scripting::GetCachedPtrFromScriptingWrapper(made));
}

TEST_F(AudioBindingsTests, AListedExtensionHearsEveryPlayAndIsStoppedAndUnlistedOnceItsSourceStops)
{
    using namespace audioextensiontest;
    using Manager = ZizavEngine::AudioExtensionManager;
    RegisterZizavEngineCoreModule();
    RegisterNuboBehaviourInternalCalls();
    RegisterAudioExtensionTests();
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& engineSource = SourceAt(Vector3f(0, 0, 0), ToneClip(440.0f));
    ZizavEngine::AudioSource* source = Script<ZizavEngine::AudioSource>(engineSource);
    ZizavEngine::AudioSourceExtension* extension = source->AddSpatializerExtension(ExtensionType<SourceSpatializer>());
    ASSERT_NE(nullptr, extension);
    // The manager is called directly in this test, so the link from the extension to its source is
    // set by hand. Without it the update could not tell whether the source is still playing.
    extension->audioSource = source;
    // The list is static and shared between tests. The index and count checks below rely on
    // starting with it empty.
    ASSERT_EQ(0, Manager::GetListedCount());
    s_SourceExtensionPlays = s_SourceExtensionStops = 0;

    // Played twice, the extension hears both and is listed once.
    Manager::AddExtensionToManager(extension);
    Manager::AddExtensionToManager(extension);
    EXPECT_EQ(2, s_SourceExtensionPlays);
    EXPECT_EQ(1, Manager::GetListedCount());
    // The index is the extension's place in the manager's list, so the first one listed gets 0.
    EXPECT_EQ(0, extension->m_ExtensionManagerUpdateIndex);

    source->Play();
    manager->Update();
    ASSERT_TRUE(source->get_isPlaying());
    // The source is playing, so this update must leave the extension listed and must not call its
    // Stop.
    ZizavEngine::AudioSettings::InvokeOnAudioManagerUpdate();
    EXPECT_EQ(0, s_SourceExtensionStops);
    EXPECT_EQ(1, Manager::GetListedCount());
    source->Stop();
    // The extension is unlisted by the update that finds its source stopped, not by the source's
    // Stop itself. That update calls the extension's Stop once and sets its index back to -1.
    ZizavEngine::AudioSettings::InvokeOnAudioManagerUpdate();
    EXPECT_EQ(1, s_SourceExtensionStops);
    EXPECT_EQ(0, Manager::GetListedCount());
    EXPECT_EQ(-1, extension->m_ExtensionManagerUpdateIndex);
    // Removing an unlisted extension only keeps its index at -1.
    Manager::RemoveExtensionFromManager(extension);
    EXPECT_EQ(-1, extension->m_ExtensionManagerUpdateIndex);
    DestroySingleObject(Scripting::GetCachedPtrFromScriptingWrapper(extension));
}
