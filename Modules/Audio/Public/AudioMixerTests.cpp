/*
 * Checks mixer assets by ear: mixers are built in code, a clip of constant level plays through
 * them, and the mixed samples are compared with the gain worked out by hand. The fixture makes the
 * mixers, groups and snapshots, and one list keeps them until tear-down. The tests cover routing
 * between groups, snapshot blends, exposed parameters, lookups by name or path, unreadable data
 * and shut-down. Changes to snapshots and parameters are followed by the mixer's Update before the
 * level is measured, since that call carries them into the mix.
 */
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioTesting.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <cmath>
#include <string>

using namespace plat::audiokit;

namespace
{
// A null group and a failed call both give an empty string, so a comparison with an expected name
// fails cleanly instead of crashing.
std::string GroupName(ChannelGroup* group)
{
    char name[64] = {};
    return group != nullptr && group->getName(name, sizeof(name)) == kOk ? name : "";
}

// Null stands for a missing group, a failed call or a group without a parent; the tests compare
// the result with a known group.
ChannelGroup* ParentOf(ChannelGroup* group)
{
    ChannelGroup* parent = nullptr;
    return group != nullptr && group->getParentGroup(&parent) == kOk ? parent : nullptr;
}
}

class AudioMixerAssetTests : public AudioTests
{
protected:
    // Builds a mixer from the constant in its serialized form, as a loaded asset would hold it.
    // Group objects are made only when the caller passes a list; without one the mixer still has
    // its groups in the constant, and they can be reached by GUID. The reference stays valid until
    // TearDown.
    AudioMixer& MakeMixer(const char* name, const AudioMixerConstant& constant, std::vector<AudioMixerGroup*>* groups = nullptr)
    {
        AudioMixer* mixer = CreateObjectOfType<AudioMixer>();
        mixer->SetName(name);
        mixer->SetMixerConstant(WriteAudioMixerConstant(constant));
        made.push_back(mixer);
        for (size_t i = 0; groups != nullptr && i < constant.groups.size(); ++i)
        {
            // The object is tied to its entry in the constant by GUID, so groupNames and
            // groupGUIDs must be at least as long as groups.
            AudioMixerGroup* group = CreateObjectOfType<AudioMixerGroup>();
            group->SetName(constant.groupNames[i].c_str());
            group->SetAudioMixer(mixer);
            const std::array<uint32_t, 4>& guid = constant.groupGUIDs[i];
            group->SetGroupID(GUID {{guid[0], guid[1], guid[2], guid[3]}});
            groups->push_back(group);
            made.push_back(group);
        }
        return *mixer;
    }

    AudioMixerSnapshot& MakeSnapshot(AudioMixer& mixer, const char* name, int index)
    {
        AudioMixerSnapshot* snapshot = CreateObjectOfType<AudioMixerSnapshot>();
        snapshot->SetName(name);
        snapshot->SetAudioMixer(&mixer);
        // The index picks the snapshot's values in the mixer's constant; the name serves lookups
        // and plays no part in that choice.
        snapshot->SetSnapshotIndex(index);
        made.push_back(snapshot);
        return *snapshot;
    }

    // A constant source playing into the mixer's "Music" group.
    void PlayIntoMusic(AudioMixerGroup& music)
    {
        // With samples fixed at 0.5, the level heard is 0.5 times the gain of the groups on the
        // way: a gain of one half reads as 0.25.
        AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
        source.SetOutputAudioMixerGroup(&music);
        source.Play();
        manager->Update();
    }

    void TearDown() override
    {
        // The objects go before the base fixture is torn down, in the order they were made, so a
        // mixer is destroyed ahead of its groups and snapshots.
        for (Object* object : made)
            DestroySingleObject(object);
        AudioTests::TearDown();
    }

    // Mixes two blocks of 480 frames and takes one sample of the second. The first is thrown away,
    // so a change made just before the call has a whole block to take effect.
    float Level()
    {
        Mix(480);
        return Mix(480)[20];
    }

    // Everything the fixture creates, and whatever a test creates by hand, must be added here
    // once, or TearDown leaves it behind.
    std::vector<Object*> made;
};

TEST_F(AudioMixerAssetTests, ASourceRoutedIntoAMixerGroupPlaysThroughItsTreeAndFollowsASnapshotTransition)
{
    std::vector<AudioMixerGroup*> groups;
    AudioMixer& mixer = MakeMixer("Radio", TwoGroupMixerConstant(10), &groups);
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    source.SetOutputAudioMixerGroup(groups[1]);
    source.Play();
    manager->Update();

    // The mixer built its runtime on first need: its master under "FX_UseVol", "Music" under
    // the master, the source's groups under "Music".
    ASSERT_NE(nullptr, mixer.GetRuntime());
    // One source needed one mixer, so a second entry here would mean it had been registered twice.
    EXPECT_EQ(1u, manager->GetMixers().size());
    ChannelGroup* music = mixer.GetGroupChannelGroup(groups[1]->GetGUIDWords());
    ChannelGroup* master = mixer.GetGroupChannelGroup(groups[0]->GetGUIDWords());
    EXPECT_EQ("Music", GroupName(music));
    EXPECT_EQ(master, ParentOf(music));
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), ParentOf(master));
    int children = 0;
    ASSERT_EQ(kOk, music->getNumGroups(&children));
    ASSERT_EQ(1, children);
    ChannelGroup* wet = nullptr;
    ASSERT_EQ(kOk, music->getGroup(0, &wet));
    EXPECT_EQ("ASrcWetGroup", GroupName(wet));
    EXPECT_NEAR(0.5f, Level(), 1e-3);

    // Halfway through a one-second transition to the quiet snapshot, linear in dB.
    mixer.TransitionToSnapshot(1, 1.0f);
    // Half of a one-second move from 0 dB to -6.0206 dB stands at -3.0103 dB, a gain of 0.707 and
    // a level near 0.354. A blend linear in amplitude would give 0.375, well outside the
    // tolerance.
    mixer.Update(0.5f);
    EXPECT_NEAR(0.5f * std::pow(10.0f, -3.0103f / 20.0f), Level(), 2e-3);
    mixer.Update(0.5f);
    EXPECT_NEAR(0.25f, Level(), 2e-3);
}

TEST_F(AudioMixerAssetTests, AMixerFeedsTheGroupOfAnotherMixerItNamesAsItsOutput)
{
    std::vector<AudioMixerGroup*> mainGroups;
    AudioMixer& main = MakeMixer("Main", TwoGroupMixerConstant(10), &mainGroups);
    AudioMixer& sub = MakeMixer("Sub", TwoGroupMixerConstant(20));
    sub.SetOutputAudioMixerGroup(mainGroups[1]);
    // No source plays into either mixer here, so the runtime is asked for directly.
    ASSERT_TRUE(sub.EnsureRuntime());
    ChannelGroup* subMaster = sub.GetGroupChannelGroup({{20, 0, 0, 0}});
    EXPECT_EQ(main.GetGroupChannelGroup(mainGroups[1]->GetGUIDWords()), ParentOf(subMaster));
    // A GUID that is not in the mixer gives null.
    EXPECT_EQ(nullptr, sub.GetGroupChannelGroup({{99, 0, 0, 0}}));

    // An output group whose mixer is gone routes to the device with a warning.
    AudioMixerGroup* orphan = CreateObjectOfType<AudioMixerGroup>();
    made.push_back(orphan);
    sub.SetOutputAudioMixerGroup(orphan);
    // The capture starts after the new output is set, so the count covers ConnectOutput alone.
    ScopedLogCapture log;
    sub.ConnectOutput();
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Invalid AudioMixerGroup output for mixer: Sub, routing directly to device output.", log.Messages()[0]);
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), ParentOf(subMaster));
}

TEST_F(AudioMixerAssetTests, AMixerWhoseBlockCannotBeReadIsNotInitializedAndItsSourcesPlayToTheDevice)
{
    AudioMixer& mixer = *CreateObjectOfType<AudioMixer>();
    made.push_back(&mixer);
    mixer.SetName("Broken");
    // Three bytes do not make a readable constant, so the mixer is left without a runtime.
    mixer.SetMixerConstant({1, 2, 3});
    AudioMixerGroup& group = *CreateObjectOfType<AudioMixerGroup>();
    made.push_back(&group);
    group.SetAudioMixer(&mixer);
    ScopedLogCapture log;
    AudioSource& source = SourceAt(Vector3f(0, 0, 0), ConstantClip(0.5f));
    source.SetOutputAudioMixerGroup(&group);
    source.Play();
    manager->Update();
    EXPECT_EQ(nullptr, mixer.GetRuntime());
    const std::vector<std::string> errors = log.Errors();
    ASSERT_FALSE(errors.empty());
    // Position 0 means the message begins with this text; the reason after it is free to vary.
    EXPECT_EQ(0u, errors[0].find("The mixer Broken cannot be read: "));
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Mixer is not initialized"), errors.end());
    EXPECT_NEAR(0.5f, Level(), 1e-3);
}

TEST_F(AudioMixerAssetTests, ShuttingTheKitDownReleasesEveryMixerRuntime)
{
    AudioMixer& mixer = MakeMixer("Radio", TwoGroupMixerConstant(10));
    ASSERT_TRUE(mixer.EnsureRuntime());
    // The runtime goes while the mixer object lives on, which is why it can still be questioned
    // below and destroyed in TearDown.
    manager->ShutdownAudio();
    EXPECT_EQ(nullptr, mixer.GetRuntime());
    EXPECT_TRUE(manager->GetMixers().empty());
}

TEST_F(AudioMixerAssetTests, GroupsAreFoundByAPartOfTheirPathInGroupOrder)
{
    AudioMixerConstant c = TwoGroupMixerConstant(10);
    // The three lists run in parallel, so a new group needs an entry in each.
    c.groups.push_back({1, 0, 1, false, false, false});
    c.groupGUIDs.push_back({{12, 0, 0, 0}});
    c.groupNames.push_back("Drums");
    std::vector<AudioMixerGroup*> groups;
    AudioMixer& mixer = MakeMixer("Band", c, &groups);
    std::vector<AudioMixerGroup*> others;
    // This mixer has groups of the same names; none of them may turn up in the results.
    MakeMixer("Other", TwoGroupMixerConstant(30), &others);
    struct Case
    {
        const char* subPath;
        std::vector<int> expected;
    };
    // The match is a substring of the full path, whatever the case. "music" therefore also finds
    // Drums, whose path runs through Music, and "sic/dr" matches across the separator. "Drums/"
    // finds nothing because a path has no slash at its end.
    const Case cases[] = {{"", {0, 1, 2}}, {"music", {1, 2}}, {"Master/Music/Drums", {2}}, {"sic/dr", {2}}, {"Drums/", {}}, {"MASTER", {0, 1, 2}}};
    for (const Case& k : cases)
    {
        std::vector<AudioMixerGroup*> expected;
        for (int index : k.expected)
            expected.push_back(groups[static_cast<size_t>(index)]);
        EXPECT_EQ(expected, mixer.FindMatchingGroups(k.subPath)) << '"' << k.subPath << '"';
    }
}

TEST_F(AudioMixerAssetTests, SnapshotsAreFoundByNameAndMoveTheirMixerAloneOrBlended)
{
    std::vector<AudioMixerGroup*> groups;
    AudioMixer& mixer = MakeMixer("Radio", TwoGroupMixerConstant(10), &groups);
    AudioMixerSnapshot& loud = MakeSnapshot(mixer, "Loud", 0);
    AudioMixerSnapshot& quiet = MakeSnapshot(mixer, "Quiet", 1);
    AudioMixer& other = MakeMixer("Other", TwoGroupMixerConstant(30));
    AudioMixerSnapshot& otherQuiet = MakeSnapshot(other, "Quiet", 1);
    EXPECT_EQ(&quiet, mixer.FindSnapshot("Quiet"));
    EXPECT_EQ(&otherQuiet, other.FindSnapshot("Quiet"));
    // Unlike group paths, snapshot names are matched with their case.
    EXPECT_EQ(nullptr, mixer.FindSnapshot("quiet"));
    PlayIntoMusic(*groups[1]);
    EXPECT_NEAR(0.5f, Level(), 1e-3);

    quiet.TransitionTo(0.0f);
    // Even a transition of zero length waits for Update, and a step of 0 seconds is enough to
    // finish it.
    mixer.Update(0.0f);
    EXPECT_NEAR(0.25f, Level(), 2e-3);

    // Equal weights meet halfway in dB; another mixer's snapshot and a weight of 0 count for
    // nothing.
    mixer.TransitionToSnapshots({&loud, &quiet, &otherQuiet, &quiet}, {1.0f, 1.0f, 5.0f, 0.0f}, 1.0f);
    // The mean of 0 and -6.0206 dB is -3.0103 dB, a level near 0.354. Had the foreign weight of 5
    // counted towards quiet, the share would be 6 of 7 and the level about 0.276.
    mixer.Update(1.0f);
    EXPECT_NEAR(0.5f * std::pow(10.0f, -3.0103f / 20.0f), Level(), 2e-3);
    // Without any weight nothing moves.
    mixer.TransitionToSnapshots({&loud}, {0.0f}, 0.0f);
    mixer.Update(0.0f);
    EXPECT_NEAR(0.5f * std::pow(10.0f, -3.0103f / 20.0f), Level(), 2e-3);
    loud.TransitionTo(0.0f);
    mixer.Update(0.0f);
    EXPECT_NEAR(0.5f, Level(), 2e-3);
}

TEST_F(AudioMixerAssetTests, ExposedParametersAreSetReadAndClearedByName)
{
    AudioMixerConstant c = TwoGroupMixerConstant(10);
    c.exposedParameters = {2};
    std::vector<AudioMixerGroup*> groups;
    AudioMixer& mixer = MakeMixer("Radio", c, &groups);
    // Names are supplied apart from the constant, here one name for its one exposed parameter.
    mixer.SetExposedParameterNames({"MusicVolume"});
    PlayIntoMusic(*groups[1]);
    // Starts at a value other than the expected 0, so the read is shown to have written it.
    float value = 1.0f;
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(0.0f, value);

    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -6.0206f));
    mixer.Update(0.0f);
    EXPECT_NEAR(0.25f, Level(), 2e-3);
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(-6.0206f, value);
    // The override holds against a snapshot until it is cleared.
    mixer.TransitionToSnapshot(0, 0.0f);
    // Snapshot 0 by itself would bring the level back to 0.5.
    mixer.Update(0.0f);
    EXPECT_NEAR(0.25f, Level(), 2e-3);
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    mixer.Update(0.0f);
    EXPECT_NEAR(0.5f, Level(), 2e-3);
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(0.0f, value);

    // A marker value: the failed read below must leave the caller's variable as it was.
    value = 7.0f;
    EXPECT_FALSE(mixer.SetFloat("musicvolume", 0.0f));
    EXPECT_FALSE(mixer.GetFloat("Nothing", value));
    EXPECT_FALSE(mixer.ClearFloat(""));
    EXPECT_FLOAT_EQ(7.0f, value);
}
