// Script filters: a script behaviour that reads audio blocks sits in its source's effect chain
// and changes what reaches the output; disabled, it is passed by.
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/AudioTesting.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <string>
#include <thread>
#include <vector>

namespace audiofiltertest
{
// One object is shared by the script and the tests: a test sets gain, fill and raise before
// mixing, and reads calls, lengths and channels afterwards. The script writes it on whichever
// thread mixes and nothing locks it, so the tests touch it only between mixes.
struct FilterJournal
{
    // Applied only while fill is zero and raise is false.
    float gain = 1.0f;
    // Non-zero: every sample is set to it, as a generator would.
    float fill = 0.0f;
    // Takes precedence over both fill and gain.
    bool raise = false;
    int calls = 0;
    // One entry for each change of length, not for each call, so repeated blocks of one size leave
    // a single entry.
    std::vector<int> lengths;
    int channels = 0;
};
FilterJournal& Journal()
{
    // Built on first use and kept for the whole run, so settings would leak from one test to the
    // next if SetUp did not assign a fresh journal.
    static FilterJournal journal;
    return journal;
}

// Scales every block by the journal's gain (or raises when told to).
class Gain : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Gain, ZizavEngine::NuboBehaviour)
public:
    // Works in place. The array length counts the samples of all channels, so 256 frames of two
    // channels arrive as 512 floats.
    void OnAudioFilterRead(plat::do2rur::Array<float>* data, std::int32_t channels)
    {
        FilterJournal& journal = Journal();
        ++journal.calls;
        journal.channels = channels;
        if (journal.lengths.empty() || journal.lengths.back() != data->Length())
            journal.lengths.push_back(data->Length());
        // Every sample is overwritten before the raise, so a block kept from a raising script
        // would be heard as 1.0 instead of the clip's level. Without a raise a non-zero fill comes
        // first, and only then the gain.
        for (std::int32_t i = 0; i < data->Length(); ++i)
            (*data)[i] = journal.raise ? 1.0f : journal.fill != 0.0f ? journal.fill
                                                                     : (*data)[i] * journal.gain;
        if (journal.raise)
            plat::do2rur::RaiseNullReference();
    }
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterAudioFilterTests, "AudioFilterTests.dll")
{
    a.Reg<Gain>();
}
}

// The three strings must agree with those AddGainScript passes to SetNames, since that is how a
// script asset refers to this class.
DO2RUR_DEFINE(audiofiltertest::Gain, "AudioFilterTests.dll", "AudioFilterTests", "Gain")

class AudioCustomFilterTests : public AudioTests
{
protected:
    void SetUp() override
    {
        AudioTests::SetUp();
        RegisterZizavEngineCoreModule();
        audiofiltertest::RegisterAudioFilterTests();
        audiofiltertest::Journal() = audiofiltertest::FilterJournal();
        // The module is initialized only when nothing has done so yet, and the flag makes TearDown
        // clean up just what this fixture created.
        if (GetIAudio() == nullptr)
        {
            InitializeAudioModule();
            m_InitializedModule = true;
        }
    }
    void TearDown() override
    {
        // The base class tears down first, while the audio module still exists; the module goes
        // last.
        AudioTests::TearDown();
        if (m_InitializedModule)
            CleanupAudioModule();
    }
    void RegisterTestClasses() override
    {
        AudioTests::RegisterTestClasses();
        NuboBehaviour::RegisterClass();
        NuboScript::RegisterClass();
    }

    // Prepares the script object first, then the behaviour. The behaviour joins its game object
    // and takes its enabled state before SetScript, so it is already attached and switched on or
    // off when the script is bound.
    NuboBehaviour& AddGainScript(GameObject& gameObject, bool enabled = true)
    {
        NuboScript* script = CreateObjectOfType<NuboScript>();
        script->SetNames("AudioFilterTests.dll", "AudioFilterTests", "Gain");
        script->OnLoaded(0);
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        gameObject.AddComponentInternal(behaviour);
        if (!enabled)
            behaviour->SetEnabled(false);
        behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
        behaviour->OnLoaded(4);
        return *behaviour;
    }

private:
    bool m_InitializedModule = false;
};

TEST_F(AudioCustomFilterTests, AScriptFilterOnTheSourceScalesWhatReachesTheOutput)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    NuboBehaviour& script = AddGainScript(source.GetGameObject());
    audiofiltertest::Journal().gain = 0.5f;
    source.Play();
    // Play comes first and one manager update follows before the filter and the output are looked
    // at; the other playing tests keep the same order.
    manager->Update();
    ASSERT_NE(nullptr, script.GetAudioFilter());
    EXPECT_EQ(&source, script.GetAudioFilter()->m_PlayingSource);
    // The clip's 0.5 times the gain of 0.5 gives 0.25.
    EXPECT_NEAR(0.25f, Mix(256).back(), 1e-4);
    Mix(100);
    EXPECT_EQ(2, audiofiltertest::Journal().channels);
    // The script's array follows the block length: 256 frames, then 100, of two channels.
    EXPECT_EQ((std::vector<int> {512, 200}), audiofiltertest::Journal().lengths);
    // The callback mark must be down again once mixing has returned.
    EXPECT_FALSE(script.GetAudioFilter()->IsInCallback());
}

TEST_F(AudioCustomFilterTests, AMixerThreadOtherThanTheMainOneRunsTheScriptToo)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    AddGainScript(source.GetGameObject());
    audiofiltertest::Journal().gain = 0.5f;
    source.Play();
    manager->Update();
    // Room for 256 frames of two channels.
    std::vector<float> out(512);
    plat::audiokit::Result result = plat::audiokit::kOk;
    std::thread mixer([&] { result = manager->GetFMODSystem()->mixManual(out.data(), 256); });
    // The checks wait for the join, after which the thread's writes to result, out and the journal
    // can be read without a race.
    mixer.join();
    EXPECT_EQ(plat::audiokit::kOk, result);
    EXPECT_NEAR(0.25f, out.back(), 1e-4);
    // A mix of 256 frames must reach the script as one block, not split into several calls.
    EXPECT_EQ(1, audiofiltertest::Journal().calls);
}

// A gain of 0 tells the two states apart: 0.0 at the output means the script ran, 0.5 means the
// clip went past it. The source is played once, so the switch has to take effect on a chain that
// is already running.
TEST_F(AudioCustomFilterTests, ADisabledScriptFilterIsPassedByAndNotCalled)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    NuboBehaviour& script = AddGainScript(source.GetGameObject());
    audiofiltertest::Journal().gain = 0.0f;
    source.Play();
    manager->Update();
    EXPECT_NEAR(0.0f, Mix(256).back(), 1e-6);
    script.SetEnabled(false);
    // Taken after the disable, so an unchanged count proves that the next mix did not enter the
    // script.
    const int calls = audiofiltertest::Journal().calls;
    EXPECT_NEAR(0.5f, Mix(256).back(), 1e-4);
    EXPECT_EQ(calls, audiofiltertest::Journal().calls);
    script.SetEnabled(true);
    EXPECT_NEAR(0.0f, Mix(256).back(), 1e-6);
}

// The script fills its array with 1.0 and then raises. An output of 0.5 shows that those writes
// are dropped and the clip's samples go on unchanged.
TEST_F(AudioCustomFilterTests, AScriptThatRaisesLeavesTheBlockAsItCame)
{
    ListenerAt(Vector3f(0, 0, 0));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    AddGainScript(source.GetGameObject());
    audiofiltertest::Journal().raise = true;
    source.Play();
    manager->Update();
    // Opened before the mix so that what the raise logs is captured; the number is only bounded
    // from below and the text is left open.
    ScopedLogCapture log;
    EXPECT_NEAR(0.5f, Mix(256).back(), 1e-4);
    EXPECT_GE(log.Count(), 1u);
}

TEST_F(AudioCustomFilterTests, AScriptFilterOnTheListenerFiltersEverySourceAndStaysWithIt)
{
    GameObject& ear = ListenerAt(Vector3f(0, 0, 0));
    NuboBehaviour& script = AddGainScript(ear);
    audiofiltertest::Journal().gain = 0.5f;
    // No source exists yet, so the filter is bound to the listener by this call, ahead of any
    // playback.
    ear.QueryComponent<AudioListener>()->ApplyFilters();
    ASSERT_NE(nullptr, script.GetAudioFilter());
    EXPECT_EQ(ear.QueryComponent<AudioListener>(), script.GetAudioFilter()->m_PlayingListener);
    // This source has no script of its own, so the drop from 0.5 to 0.25 comes from the listener's
    // filter.
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    source.Play();
    manager->Update();
    EXPECT_NEAR(0.25f, Mix(256).back(), 1e-4);

    // A source added to the listener's game object leaves the script filter where it is.
    AudioSource& near = AddComponentOf<AudioSource>(ear);
    near.Reset();
    near.SetAudioClip(&ConstantClip(0.25f));
    near.Play();
    EXPECT_EQ(nullptr, script.GetAudioFilter()->m_PlayingSource);
}

// The behaviour is given no script at all. Even the creating call returns null, and it leaves
// nothing behind for the plain getter.
TEST_F(AudioCustomFilterTests, ABehaviourWhoseScriptReadsNoBlocksGetsNoFilter)
{
    GameObject& gameObject = MakeObject("Plain");
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    gameObject.AddComponentInternal(behaviour);
    EXPECT_EQ(nullptr, behaviour->GetOrCreateAudioFilter());
    EXPECT_EQ(nullptr, behaviour->GetAudioFilter());
}

TEST_F(AudioCustomFilterTests, ASourceWithoutAClipPlaysItsScriptFilterAsTheGenerator)
{
    ListenerAt(Vector3f(0, 0, 0));
    GameObject& gameObject = MakeObject("Generator");
    AudioSource& source = AddComponentOf<AudioSource>(gameObject);
    source.Reset();
    NuboBehaviour& script = AddGainScript(gameObject);
    // A fill does not depend on the incoming block, so the script can produce a level with no clip
    // behind it.
    audiofiltertest::Journal().fill = 0.25f;
    source.Play();
    manager->Update();
    ASSERT_NE(nullptr, script.GetAudioFilter());
    EXPECT_EQ(&source, script.GetAudioFilter()->m_PlayingSource);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(0.25f, Mix(256).back(), 1e-4);
    EXPECT_GT(audiofiltertest::Journal().calls, 0);

    source.Stop();
    // Stopping cuts the link to the source but keeps the filter object, which is why it can still
    // be asked here.
    EXPECT_EQ(nullptr, script.GetAudioFilter()->m_PlayingSource);
    EXPECT_NEAR(0.0f, Mix(256).back(), 1e-6);
    // Played again, the unit is the generator once more.
    source.Play();
    manager->Update();
    EXPECT_NEAR(0.25f, Mix(256).back(), 1e-4);
}

TEST_F(AudioCustomFilterTests, WithoutAClipOnlyAScriptFilterCanBePlayed)
{
    ScopedLogCapture log;
    GameObject& bare = MakeObject("Bare");
    AudioSource& silent = AddComponentOf<AudioSource>(bare);
    silent.Reset();
    // With neither a clip nor a filter the play is dropped quietly: no channel and no message.
    silent.Play();
    EXPECT_FALSE(silent.m_Channel.IsValid());
    EXPECT_TRUE(log.Messages().empty());

    GameObject& filtered = MakeObject("Filtered");
    AudioSource& source = AddComponentOf<AudioSource>(filtered);
    source.Reset();
    // The low-pass filter is added ahead of the script. With it there the play is refused, and the
    // message names the game object.
    AddComponentOf<AudioLowPassFilter>(filtered);
    AddGainScript(filtered);
    source.Play();
    EXPECT_FALSE(source.m_Channel.IsValid());
    EXPECT_EQ(log.Messages(), std::vector<std::string> {"Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (Filtered)."});

    // The listener of the same game object took the script filter first.
    log.Clear();
    GameObject& ear = ListenerAt(Vector3f(0, 0, 0));
    NuboBehaviour& script = AddGainScript(ear);
    ear.QueryComponent<AudioListener>()->ApplyFilters();
    AudioSource& near = AddComponentOf<AudioSource>(ear);
    near.Reset();
    near.Play();
    EXPECT_FALSE(near.m_Channel.IsValid());
    EXPECT_EQ(ear.QueryComponent<AudioListener>(), script.GetAudioFilter()->m_PlayingListener);
    // Once for the play on awake, once for this play.
    ASSERT_FALSE(log.Messages().empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the text open.
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.rfind("GameObject has both an AudioSource and an AudioListener attached.", 0), 0u) << message;
}

TEST_F(AudioCustomFilterTests, AnIdleSourceLetsGoOfItsScriptFilterButNotOfTheListeners)
{
    GameObject& ear = ListenerAt(Vector3f(0, 0, 0));
    NuboBehaviour& listenerScript = AddGainScript(ear);
    ear.QueryComponent<AudioListener>()->ApplyFilters();
    ASSERT_NE(nullptr, listenerScript.GetAudioFilter());
    AudioSource& near = AddComponentOf<AudioSource>(ear);
    near.Reset();
    near.SetAudioClip(&ConstantClip(0.25f));
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    NuboBehaviour& sourceScript = AddGainScript(source.GetGameObject());
    for (AudioSource* playing : {&near, &source})
        playing->Play();
    manager->Update();
    ASSERT_NE(nullptr, sourceScript.GetAudioFilter());
    auto outputs = [](NuboBehaviour& script) {
        // Starts at -1 so that a failed query cannot pass for zero connections.
        int count = -1;
        EXPECT_EQ(plat::audiokit::kOk, script.GetAudioFilter()->GetDSP()->getNumOutputs(&count));
        return count;
    };
    ASSERT_EQ(1, outputs(sourceScript));
    ASSERT_EQ(1, outputs(listenerScript));

    for (AudioSource* playing : {&near, &source})
        playing->Stop();
    // The source's unit loses its output when the source stops, while the listener's unit stays
    // connected although a source on its own game object stopped too.
    EXPECT_EQ(0, outputs(sourceScript));
    EXPECT_EQ(1, outputs(listenerScript));
    // The listener's filter still works on what plays next.
    audiofiltertest::Journal().gain = 0.5f;
    source.Play();
    manager->Update();
    // Both scripts read the one journal, so the gain counts twice: 0.5 x 0.5 in the source's
    // script, then x 0.5 in the listener's, gives 0.125. The stopped near source adds nothing.
    EXPECT_NEAR(0.125f, Mix(256).back(), 1e-4);
}

TEST_F(AudioCustomFilterTests, AGeneratorWhoseScriptIsDestroyedWhilePlayingFallsSilent)
{
    ListenerAt(Vector3f(0, 0, 0));
    GameObject& gameObject = MakeObject("Generator");
    AudioSource& source = AddComponentOf<AudioSource>(gameObject);
    source.Reset();
    NuboBehaviour& script = AddGainScript(gameObject);
    audiofiltertest::Journal().fill = 0.25f;
    source.Play();
    manager->Update();
    EXPECT_NEAR(0.25f, Mix(256).back(), 1e-4);
    // The script reference is dead after this line, so the rest of the test works through the
    // source alone.
    DestroyObjectImmediate(&script);
    manager->Update();
    // The first block after the destruction is mixed but not checked; silence is required from the
    // next one.
    Mix(256);
    EXPECT_NEAR(0.0f, Mix(256).back(), 1e-6);
    // With the script gone there is nothing left to play.
    source.Stop();
    source.Play();
    EXPECT_FALSE(source.m_Channel.IsValid());
}
