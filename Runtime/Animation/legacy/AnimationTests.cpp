/*
 * Checks legacy animation from the stored clip to the moved transform: clips are written, read
 * back and cut, states wrap, fade and end, and components mix states into a pose. The fixture
 * registers the classes and builds clips and components with automatic play off, so a test decides
 * what plays. Tests push curves straight into a clip, mark its range stale where its length
 * matters, then drive a hand-made state with UpdateTime or a component with UpdateAnimation or
 * Sample. Update times are absolute seconds, so a step lasts as long as the difference from the
 * time before it.
 */
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/legacy/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A renderer that can be added to a test object and whose visibility calls the test makes itself,
// so culling is checked without drawing anything.
class SeenRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SeenRenderer, Renderer)
public:
    SeenRenderer(MemLabelId label, ObjectCreationMode mode)
        : Renderer(label, mode, kRendererMesh) {}
};
RuntimeTypeInfo SeenRenderer::s_RuntimeTypeInfo;

class AnimationTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        // Base classes go ahead of the classes derived from them: Renderer before SeenRenderer and
        // Motion before AnimationClip. Keep that order when adding a class.
        Renderer::RegisterClass();
        RegisterObjectClass<SeenRenderer>(5331, "SeenRenderer");
        Behaviour::RegisterClass();
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
        Animation::RegisterClass();
    }

    // A curve that holds one value from 0 to `length`. The two equal keys make the sampled value
    // independent of the play head, so a test can reason about weights alone, while the second key
    // still gives the clip its length.
    static Vector3Curve Constant(const char* path, const Vector3f& value, float length = 1.0f)
    {
        Vector3Curve curve;
        curve.path = EngineString(path);
        const KeyframeTpl<Vector3f> keys[] = {KeyframeTpl<Vector3f>(0.0f, value), KeyframeTpl<Vector3f>(length, value)};
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }

    // A legacy clip without curves. The legacy flag matters because AddClip makes no state for a
    // clip without it. An empty clip has the range 0 to 1, the same as a one-second curve, which
    // is why tests with one-second curves can leave out MarkRangeStale, while those with other
    // lengths call it after adding curves.
    AnimationClip& MakeClip(const char* name)
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetName(name);
        clip->SetLegacy(true);
        clip->OnLoaded(4);
        return *clip;
    }

    // Adds the component with automatic play off before it gets clips, so a state runs when the
    // test enables or plays it. The full integer frame range together with the clip's own name
    // makes the state play the clip itself and not a cut or renamed copy, so later changes to the
    // clip reach the state.
    Animation& MakeAnimated(GameObject& gameObject, std::initializer_list<AnimationClip*> clips)
    {
        Animation* animation = static_cast<Animation*>(AddComponent(gameObject, TypeOf<Animation>()));
        animation->SetPlayAutomatically(false);
        for (AnimationClip* clip : clips)
            animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
        return *animation;
    }

    // The clip's stored bytes, which tests read back, measure, or patch at a known offset to
    // imitate damage.
    static dynamic_array<uint8_t> Write(AnimationClip& clip)
    {
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        clip.TransferWrite(write);
        return bytes;
    }
};

// Stores a clip holding several kinds of data and reads it into a second clip, once plain and once
// compressed. Compression may change the rotation values slightly; everything else checked here
// must come back the same in both rounds.
TEST_F(AnimationTests, ClipsRoundTripTheirCurvesEventsAndBindings)
{
    for (bool compressed : {false, true})
    {
        AnimationClip& clip = MakeClip("Clip");
        clip.SetCompressed(compressed);
        clip.SetWrapMode(2);
        clip.GetPositionCurves().push_back(Constant("Child", Vector3f(1, 2, 3)));
        QuaternionCurve rotation;
        // The second key is already of unit length (0.36 + 0.64 = 1), so the expected y and w
        // below are the numbers written here.
        const KeyframeTpl<Quaternionf> keys[] = {KeyframeTpl<Quaternionf>(0.0f, Quaternionf::identity()),
            KeyframeTpl<Quaternionf>(0.5f, Normalize(Quaternionf(0, 0.6f, 0, 0.8f)))};
        rotation.curve.Assign(keys, keys + 2);
        clip.GetRotationCurves().push_back(rotation);
        FloatCurve gloss;
        gloss.attribute = EngineString("material._Glossiness");
        gloss.classID.classID = 25;
        const Keyframe floatKeys[] = {Keyframe(0.0f, 0.25f), Keyframe(2.0f, 0.75f)};
        gloss.curve.Assign(floatKeys, floatKeys + 2);
        clip.GetFloatCurves().push_back(gloss);
        AnimationEvent event;
        event.time = 0.25f;
        event.functionName = EngineString("Knock");
        event.intParameter = 7;
        clip.InsertEvent(event);
        // The values differ from one another, so a field read into the place of its neighbour
        // shows up in the checks below.
        GenericBinding binding {0x1234, true};
        binding.path = 0xABCD;
        binding.classID = 212;
        binding.customType = 23;
        binding.isIntCurve = 1;
        clip.GetBindingConstant().genericBindings.push_back(binding);

        const dynamic_array<uint8_t> bytes = Write(clip);
        AnimationClip& copy = MakeClip("Copy");
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        copy.TransferRead(read);
        // Stops the test here on an overrun, as the checks that follow index into lists that may
        // then be empty.
        ASSERT_FALSE(read.HasOverrun());
        EXPECT_EQ(compressed, copy.IsCompressed());
        EXPECT_EQ(2, copy.GetWrapMode());
        ASSERT_EQ(1u, copy.GetPositionCurves().size());
        EXPECT_STREQ("Child", copy.GetPositionCurves()[0].path.c_str());
        EXPECT_EQ(Vector3f(1, 2, 3), copy.GetPositionCurves()[0].curve.GetKey(1).value);
        ASSERT_EQ(1u, copy.GetRotationCurves().size());
        // The clip keeps what it read: its curves must not be the read's temporary memory.
        EXPECT_NE(kMemTempAlloc, copy.GetRotationCurves().get_memory_label());
        const Quaternionf q = copy.GetRotationCurves()[0].curve.GetKey(1).value;
        // For the plain clip the tolerance is 0, which asks for exactly the stored float. The
        // compressed clip is allowed a small rounding error, with a wider margin for w than for y.
        EXPECT_NEAR(0.6f, q.y, compressed ? 2.0f / 511.0f : 0.0f);
        EXPECT_NEAR(0.8f, q.w, compressed ? 4.0f / 511.0f : 0.0f);
        ASSERT_EQ(1u, copy.GetFloatCurves().size());
        EXPECT_EQ(25, copy.GetFloatCurves()[0].classID.classID);
        EXPECT_STREQ("material._Glossiness", copy.GetFloatCurves()[0].attribute.c_str());
        ASSERT_EQ(1u, copy.GetEvents().size());
        EXPECT_STREQ("Knock", copy.GetEvents()[0].functionName.c_str());
        EXPECT_EQ(7, copy.GetEvents()[0].intParameter);
        ASSERT_EQ(1u, copy.GetBindingConstant().genericBindings.size());
        const GenericBinding& back = copy.GetBindingConstant().genericBindings[0];
        EXPECT_EQ(0x1234u, back.attribute);
        EXPECT_EQ(0xABCDu, back.path);
        EXPECT_EQ(212, back.classID);
        EXPECT_EQ(23, back.customType);
        EXPECT_TRUE(back.isPPtrCurve);
        // Set to 1 before writing and 0 after reading: this flag does not survive the round trip,
        // unlike the other binding fields checked above.
        EXPECT_EQ(0, back.isIntCurve);
        // The end comes from the float curve's key at 2. The position curve ends at 1, the
        // rotation curve at 0.5, and the event lies at 0.25, so none of them moves the range.
        EXPECT_EQ(std::make_pair(0.0f, 2.0f), copy.ComputeRange());
    }
}

// Data of class version 2 culled with the flag "m_AnimateOnlyIfVisible" where "m_CullingType"
// now stands; older data names that flag and the fixed-step flag as they were then.
TEST_F(AnimationTests, EarlierDataReadsItsCullingFlagAndTheFormerFieldNames)
{
    // Older data is imitated by writing a component in today's form, then changing the type tree
    // that describes it and the four bytes of its culling field. The read has to follow the names
    // and sizes in the tree, not today's layout.
    GameObject& stored = MakeObject("Stored");
    Animation& source = MakeAnimated(stored, {});
    source.SetAnimatePhysics(true);
    source.SetCullingType(Animation::kBasedOnRenderers);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    source.TransferWrite(write);
    ASSERT_GE(bytes.size(), 4u);
    struct Case
    {
        const char* cullingName;
        const char* physicsName;
        uint8_t flag;
        int culling;
    };
    // Flag 1 must become culling by renderers and flag 0 always animating. The third case uses the
    // former names of both fields at once, so both renamings are covered by one read.
    const Case cases[] = {
        {"m_AnimateOnlyIfVisible", "m_AnimatePhysics", 1, Animation::kBasedOnRenderers},
        {"m_AnimateOnlyIfVisible", "m_AnimatePhysics", 0, Animation::kAlwaysAnimate},
        {"m_AnimateIfVisible", "m_PlayFixedFrameRate", 1, Animation::kBasedOnRenderers},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, because the case renames nodes in it; names left by one case
        // would make the lookups by today's names fail in the next.
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        source.TransferGenerateTypeTree(build);
        tree.Node(0).m_Version = 2;
        // The flag takes the place of the culling type: one byte, padded to four.
        const int culling = tree.FindChild(0, "m_CullingType");
        const int physics = tree.FindChild(0, "m_AnimatePhysics");
        // A lookup that finds nothing gives a negative index, which must not be used to reach a
        // node.
        ASSERT_GE(culling, 0);
        ASSERT_GE(physics, 0);
        tree.SetNodeNames(culling, "bool", c.cullingName);
        tree.Node(culling).m_ByteSize = 1;
        tree.Node(culling).m_MetaFlag |= kAlignBytesMetaFlag;
        tree.SetNodeNames(physics, "bool", c.physicsName);
        // The stored bytes are shared by the cases, so each one patches a copy.
        dynamic_array<uint8_t> data = bytes;
        // The culling type is taken to be the last stored field, four bytes at the very end. The
        // flag goes into the first of them and the padding is zeroed. As the flag with its padding
        // fills the same four bytes, the data keeps its length and nothing before it moves.
        const size_t at = data.size() - 4;
        data[at] = c.flag;
        data[at + 1] = data[at + 2] = data[at + 3] = 0;
        Animation& copy = MakeAnimated(MakeObject("Copy"), {});
        CheckedReadTransfer safe(tree, data.data(), data.size(), 0);
        copy.TransferSafeRead(safe);
        EXPECT_EQ(c.culling, copy.GetCullingType()) << c.cullingName << " " << int(c.flag);
        EXPECT_TRUE(copy.GetAnimatePhysics()) << c.physicsName;
    }
}

// Pins the stored size of one event and one binding, so a change of layout that a round trip would
// hide, since writer and reader change together, is noticed here.
TEST_F(AnimationTests, EventsAndBindingsTakeTheirStoredSizes)
{
    AnimationClip& empty = MakeClip("");
    // An empty clip already stores the counts of its empty lists, and all three clips share the
    // empty name. The differences below are therefore the size of a single element, without a
    // count.
    const size_t base = Write(empty).size();
    AnimationClip& withEvent = MakeClip("");
    AnimationEvent event;
    event.functionName = EngineString("Knock");
    withEvent.InsertEvent(event);
    // Time, a 5-character name padded to 8, an empty string, the reference, three numbers.
    EXPECT_EQ(base + 4 + (4 + 8) + 4 + 12 + 12, Write(withEvent).size());
    AnimationClip& withBinding = MakeClip("");
    withBinding.GetBindingConstant().genericBindings.push_back(GenericBinding {1, false});
    EXPECT_EQ(base + 28, Write(withBinding).size());
}

// Patches stored bytes so that they contradict themselves and checks that reading notices it: an
// impossible element count must end in an overrun, and a compressed curve with disagreeing parts
// must come out without keys.
TEST_F(AnimationTests, DamagedClipsAreRefused)
{
    AnimationClip& clip = MakeClip("Clip");
    clip.GetPositionCurves().push_back(Constant("", Vector3f(1, 1, 1)));
    dynamic_array<uint8_t> bytes = Write(clip);
    // The position-curve count follows the name, three flags and two empty rotation lists
    // and the empty Euler list.
    const size_t countAt = 4 + 4 + 4 + 4 + 4 + 4;
    // Reading the old count first proves that the offset is right: 4 + 4 for the name \"Clip\", 4
    // for the flags, and 4 for each of the three empty lists give 24. If the layout changes, this
    // stops the test before it patches some other field.
    uint32_t count = 0;
    std::memcpy(&count, &bytes[countAt], 4);
    ASSERT_EQ(1u, count);
    // Far more curves than the remaining bytes can hold. The reader must run into the end of the
    // data and say so, not trust the count.
    count = 0x7FFFFFFF;
    std::memcpy(&bytes[countAt], &count, 4);
    AnimationClip& copy = MakeClip("Copy");
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy.TransferRead(read);
    EXPECT_TRUE(read.HasOverrun());

    // A compressed rotation curve whose items disagree is dropped with an error.
    AnimationClip& packed = MakeClip("Packed");
    // Compression moves the rotation curve into the compressed list, which is why the plain list
    // before it is empty and counts as four bytes in the offset below.
    packed.SetCompressed(true);
    QuaternionCurve rotation;
    const KeyframeTpl<Quaternionf> keys[] = {KeyframeTpl<Quaternionf>(0, Quaternionf::identity()), KeyframeTpl<Quaternionf>(1, Quaternionf::identity())};
    rotation.curve.Assign(keys, keys + 2);
    packed.GetRotationCurves().push_back(rotation);
    dynamic_array<uint8_t> packedBytes = Write(packed);
    // The name, the flags, the empty plain list, the compressed count and the empty path.
    const size_t timesAt = 4 + 6 + 2 + 4 + 4 + 4 + 4;
    // The name \"Packed\" takes 4 + 6 + 2 bytes with its padding, and the flags, the empty list,
    // the count and the empty path 4 each, so the offset is 28. The curve has two keys, hence the
    // expected 2.
    uint32_t items = 0;
    std::memcpy(&items, &packedBytes[timesAt], 4);
    ASSERT_EQ(2u, items);
    // Three times against the two keys stored for the rest of the curve: the parts no longer
    // match.
    items = 3;
    std::memcpy(&packedBytes[timesAt], &items, 4);
    ScopedLogCapture logs;
    AnimationClip& damaged = MakeClip("Damaged");
    BinaryReadTransfer packedRead(packedBytes.data(), packedBytes.size(), 0);
    damaged.TransferRead(packedRead);
    // The curve keeps its place in the list and loses its keys, so the list still has one entry.
    // The damage is told in exactly one error.
    ASSERT_EQ(1u, damaged.GetRotationCurves().size());
    EXPECT_EQ(0, damaged.GetRotationCurves()[0].curve.GetKeyCount());
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_NE(std::string::npos, logs.Errors()[0].find("damaged compressed rotation curve"));
}

// Follows the range as data is added: 0 to 1 for an empty clip, then the span of the curves, then
// widened by object-reference keys and by events on either side.
TEST_F(AnimationTests, RangesSpanCurvesReferenceKeysAndFiniteEvents)
{
    AnimationClip& clip = MakeClip("Clip");
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), clip.ComputeRange());
    clip.GetScaleCurves().push_back(Constant("", Vector3f(1, 1, 1), 0.5f));
    // Pushing into a curve list does not tell the clip, so a range computed before stays in use
    // until it is marked stale. InsertEvent needs no such call, as the checks further down show.
    clip.MarkRangeStale();
    EXPECT_EQ(std::make_pair(0.0f, 0.5f), clip.ComputeRange());
    PPtrCurve swap;
    swap.curve.push_back(PPtrKeyframe {0.75f, PPtr<Object>()});
    clip.GetPPtrCurves().push_back(swap);
    // An object-reference key lasts for one frame. At 4 frames per second the key at 0.75 reaches
    // to 0.75 + 0.25 = 1, beyond the scale curve's end at 0.5.
    clip.SetSampleRate(4.0f);
    clip.MarkRangeStale();
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), clip.ComputeRange());
    AnimationEvent late;
    late.time = 3.0f;
    clip.InsertEvent(late);
    AnimationEvent early;
    early.time = -1.0f;
    clip.InsertEvent(early);
    EXPECT_EQ(std::make_pair(-1.0f, 3.0f), clip.ComputeRange());
    // The event at -1 was inserted last and yet comes first, since events are kept in order of
    // time.
    EXPECT_FLOAT_EQ(-1.0f, clip.GetEvents()[0].time);
}

// An event goes before the events of its time; one that moves the clip's end, or any event of a
// legacy clip, tells the clip's legacy states of the change, while an event within the range of a
// clip for the animator only tells its users of new events. An event at an infinite time leaves
// the range alone.
TEST_F(AnimationTests, InsertedEventsKeepTheirOrderAndTellTheStatesWhenTheRangeMoves)
{
    for (bool legacy : {false, true})
    {
        AnimationClip& clip = MakeClip("Clip");
        clip.SetLegacy(legacy);
        // Two seconds of curve, so the event at 3 lies past the end and moves it, while the events
        // at 1 fall inside.
        clip.GetPositionCurves().push_back(Constant("", Vector3f(0, 0, 0), 2.0f));
        clip.MarkRangeStale();
        AnimationState state;
        state.Init(EngineString("s"), &clip, 0.0, 0, false);
        // Empties the mask of whatever Init left in it, so that the bits read later come from the
        // inserted event alone.
        state.TakeDirtyMask();
        auto event = [](float time, const char* name) {
            AnimationEvent e;
            e.time = time;
            e.functionName = EngineString(name);
            return e;
        };
        clip.InsertEvent(event(3.0f, "Late"));
        // The state's length is its range stop, which has followed the clip from 2 to 3 without a
        // call on the state. The mask bit is set for both kinds of clip because the range moved.
        EXPECT_FLOAT_EQ(3.0f, state.GetLength()) << legacy;
        EXPECT_EQ(1, state.TakeDirtyMask()) << legacy;
        EXPECT_NE(0, state.GetFlags() & AnimationState::kHasEvents) << legacy;
        clip.InsertEvent(event(1.0f, "First"));
        // The range stays 0 to 3, so here the two kinds differ: the legacy clip still reports a
        // change to its state, the other one leaves the mask at 0. TakeDirtyMask clears as it
        // reads, so the bit of the earlier insertion is not seen again.
        EXPECT_EQ(legacy ? 1 : 0, state.TakeDirtyMask()) << legacy;
        clip.InsertEvent(event(1.0f, "Second"));
        clip.InsertEvent(event(std::numeric_limits<float>::infinity(), "Never"));
        EXPECT_EQ(std::make_pair(0.0f, 3.0f), clip.ComputeRange()) << legacy;
        std::vector<std::string> names;
        for (const AnimationEvent& e : clip.GetEvents())
            names.push_back(e.functionName.c_str());
        // \"Second\" stands before \"First\" because an event is put ahead of those with an equal
        // time, and the infinite time sorts last.
        EXPECT_EQ((std::vector<std::string> {"Second", "First", "Late", "Never"}), names) << legacy;
    }
}

// A compressed clip tells once per write that its negative key times are not kept, however many
// of its rotation curves start before 0.
TEST_F(AnimationTests, ACompressedClipWithNegativeKeyTimesSaysSoOncePerWrite)
{
    // Two rotation curves start before 0, which would give two messages if the warning were made
    // per curve.
    AnimationClip& clip = MakeClip("Early");
    clip.SetCompressed(true);
    for (float start : {-0.5f, -0.25f})
    {
        QuaternionCurve curve;
        const KeyframeTpl<Quaternionf> keys[] = {KeyframeTpl<Quaternionf>(start, Quaternionf::identity()), KeyframeTpl<Quaternionf>(1.0f, Quaternionf::identity())};
        curve.curve.Assign(keys, keys + 2);
        clip.GetRotationCurves().push_back(curve);
    }
    const std::string message = "Animation Clip Early contains negative time keys. This may cause your animation to look wrong, as negative time keys are not "
                                "supported in compressed animation clips!";
    // The second write must give the message again: the warning is limited per write and not
    // remembered by the clip.
    for (int write = 0; write < 2; ++write)
    {
        // A capture for each write, so the list compared below holds that write's messages alone.
        ScopedLogCapture logs;
        Write(clip);
        EXPECT_EQ(std::vector<std::string> {message}, logs.Messages()) << write;
    }
    for (QuaternionCurve& curve : clip.GetRotationCurves())
    {
        // GetKey gives access to the stored key, so the time is changed in place. The curve cannot
        // notice that, hence the explicit InvalidateCache. With both curves starting at 0 the next
        // write must stay silent.
        curve.curve.GetKey(0).time = 0.0f;
        curve.curve.InvalidateCache();
    }
    ScopedLogCapture logs;
    Write(clip);
    EXPECT_TRUE(logs.Messages().empty());
}

TEST_F(AnimationTests, AClipCollectsItselfAsTheOnlyClipItPlays)
{
    AnimationClip& clip = MakeClip("Clip");
    Motion& motion = clip;
    EXPECT_EQ(std::vector<int32_t> {clip.GetInstanceID()}, static_cast<AnimationClip&>(motion).CollectClips());
    // Shows that the equality above compared a real ID and not two zeros.
    EXPECT_NE(0, clip.GetInstanceID());
}

// Checks how a time set from outside is brought into a two-second range for the wrap modes,
// including times before the start and exactly at the end.
TEST_F(AnimationTests, StatesWrapTheirTime)
{
    AnimationClip& clip = MakeClip("Clip");
    clip.GetPositionCurves().push_back(Constant("", Vector3f(0, 0, 0), 2.0f));
    clip.MarkRangeStale();
    struct Case
    {
        int mode;
        float time;
        float wrapped;
    };
    // With a length of 2, once and clamp hold the nearer end. Loop takes the remainder: 5 - 2 * 2
    // = 1, and -0.5 + 2 = 1.5. Ping-pong repeats after 4: 2.5 is 0.5 into the way back, so 1.5,
    // and 4.5 is 0.5 into the next way forward. Exactly at 2, loop is already back at 0 while
    // ping-pong stands at the end. The default mode leaves the time as it is.
    const Case cases[] = {
        {AnimationState::kWrapOnce, 3.0f, 2.0f},
        {AnimationState::kWrapOnce, -1.0f, 0.0f},
        {AnimationState::kWrapClampForever, 5.0f, 2.0f},
        {AnimationState::kWrapLoop, 2.0f, 0.0f},
        {AnimationState::kWrapLoop, 5.0f, 1.0f},
        {AnimationState::kWrapLoop, -0.5f, 1.5f},
        {AnimationState::kWrapPingPong, 2.0f, 2.0f},
        {AnimationState::kWrapPingPong, 2.5f, 1.5f},
        {AnimationState::kWrapPingPong, 4.5f, 0.5f},
        {AnimationState::kWrapDefault, 3.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        AnimationState state;
        state.Init(EngineString("s"), &clip, 0.0, c.mode, false);
        state.SetTime(c.time);
        EXPECT_FLOAT_EQ(c.wrapped, state.GetWrappedTime()) << c.mode << " at " << c.time;
    }
    AnimationState normalized;
    normalized.Init(EngineString("n"), &clip, 0.0, 0, false);
    // GetLength returns the range stop, which equals the duration here because the range starts at
    // 0.
    EXPECT_FLOAT_EQ(2.0f, normalized.GetLength());
}

// Runs fades by hand on a state without a component: a slower fade must not replace a faster one,
// the weight must not pass its target, and a fade asked to stop the state must disable it at its
// end.
TEST_F(AnimationTests, FadesKeepTheFasterOneAndStopWhenAsked)
{
    AnimationClip& clip = MakeClip("Clip");
    AnimationState state;
    state.Init(EngineString("s"), &clip, 0.0, AnimationState::kWrapLoop, false);
    state.SetEnabled(true);
    state.BeginFade(1.0f, 0.5f, false);
    // A fade to the same target that would take 2 seconds. The running one changes the weight by 2
    // per second and stays, so after 0.25 s the weight is 0.5; the slower one would have given
    // 0.125.
    state.BeginFade(1.0f, 2.0f, false);
    EXPECT_FALSE(state.UpdateFade(0.25f, false));
    EXPECT_FLOAT_EQ(0.5f, state.GetWeight());
    // Unlimited, the weight would reach 0.5 + 0.3 * 2 = 1.1; it is held at the target 1. The
    // result is false because reaching the target of a fade without a stop request leaves the
    // state running.
    EXPECT_FALSE(state.UpdateFade(0.3f, false));
    EXPECT_FLOAT_EQ(1.0f, state.GetWeight());
    // A fade this short is finished by its first update. Advanced in proportion, 0.0001 s of
    // 0.0005 s would leave the weight at 0.8, but the state must be at 0 and stopped.
    state.BeginFade(0.0f, 0.0005f, true);
    EXPECT_TRUE(state.UpdateFade(0.0001f, false));
    EXPECT_FALSE(state.GetEnabled());
    // Stopping keeps the weight.
    EXPECT_FLOAT_EQ(0.0f, state.GetWeight());
    state.SetWeight(0.4f, false);
    // A direct stop, in contrast to the fade above, ends the state with weight left on it.
    state.Stop();
    EXPECT_FLOAT_EQ(0.4f, state.GetWeight());
}

// States end by their wrap mode: default and once stop when their time passes the end in their
// direction of play, fading out over their last fade-out length first (the frame that starts the
// fade advances it by the time past its start and then by the frame); the others never stop.
TEST_F(AnimationTests, StatesEndByTheirWrapModeAndFadeOutBeforeTheirEnd)
{
    GameObject& root = MakeObject("Root");
    AnimationClip& clip = MakeClip("Clip");
    clip.GetPositionCurves().push_back(Constant("", Vector3f(0, 0, 0), 2.0f));
    clip.MarkRangeStale();
    // The component is there because UpdateTime takes an owner. The states below are built by hand
    // and do not belong to it, so each update is made by the test itself.
    Animation& owner = MakeAnimated(root, {});
    struct Step
    {
        // The absolute time handed to the update. The states are initialised at 0, so for speed 1
        // it is also the distance the play head has covered.
        double now;
        bool stopped;
        float weight;
    };
    struct Case
    {
        const char* what;
        int mode;
        float speed;
        float fadeOut;
        float start;
        std::vector<Step> steps;
    };
    // The fade of 0.3 s starts at 2 - 0.3 = 1.7. The update from 1.6 to 1.75 lies 0.05 past that
    // start and lasts 0.15, so the weight drops by 0.2 / 0.3 to one third.
    const float third = 1.0f - (0.05f + 0.15f) / 0.3f;
    // In the fading cases the step from 1.75 to 1.9 takes another 0.15 / 0.3 = 0.5 from a weight
    // of one third, so the state stops before the clip's end at 2. Played backwards from 2, the
    // time at 1.75 is 0.25, just as far past the fade's start at 0.3, so the weights are the same.
    // The time 7.3 takes the endless modes through several lengths in one step.
    const Case cases[] = {
        {"once", AnimationState::kWrapOnce, 1.0f, 0.0f, 0.0f, {{1.9, false, 1.0f}, {2.05, true, 0.0f}}},
        {"default", AnimationState::kWrapDefault, 1.0f, 0.0f, 0.0f, {{1.9, false, 1.0f}, {2.05, true, 0.0f}}},
        {"once fading", AnimationState::kWrapOnce, 1.0f, 0.3f, 0.0f, {{1.6, false, 1.0f}, {1.75, false, third}, {1.9, true, 0.0f}}},
        {"once backwards", AnimationState::kWrapOnce, -1.0f, 0.3f, 2.0f, {{1.6, false, 1.0f}, {1.75, false, third}, {1.9, true, 0.0f}}},
        {"loop", AnimationState::kWrapLoop, 1.0f, 0.3f, 0.0f, {{1.9, false, 1.0f}, {2.05, false, 1.0f}, {7.3, false, 1.0f}}},
        {"ping-pong", AnimationState::kWrapPingPong, 1.0f, 0.3f, 0.0f, {{1.9, false, 1.0f}, {2.05, false, 1.0f}, {7.3, false, 1.0f}}},
        {"clamp forever", AnimationState::kWrapClampForever, 1.0f, 0.3f, 0.0f, {{1.9, false, 1.0f}, {2.05, false, 1.0f}, {7.3, false, 1.0f}}},
        {"clamp forever backwards", AnimationState::kWrapClampForever, -1.0f, 0.3f, 2.0f, {{1.9, false, 1.0f}, {7.3, false, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        AnimationState state;
        state.Init(EngineString("s"), &clip, 0.0, c.mode, false);
        state.SetSpeed(c.speed);
        // Playing backwards has to begin at the end of the range; from 0 the state would be at its
        // end in that direction at once.
        state.SetTime(c.start);
        state.SetEnabled(true);
        state.SetWeight(1.0f, false);
        state.SetFadeOutLength(c.fadeOut);
        for (const Step& step : c.steps)
        {
            // UpdateTime answers true for the update in which the state stops, and the state is
            // disabled by the time it returns.
            EXPECT_EQ(step.stopped, state.UpdateTime(step.now, owner)) << c.what << " at " << step.now;
            EXPECT_EQ(!step.stopped, state.GetEnabled()) << c.what << " at " << step.now;
            EXPECT_NEAR(step.weight, state.GetWeight(), 1e-4f) << c.what << " at " << step.now;
        }
    }

    // A wrap mode outside the list is reported at every update that moves the state, which
    // keeps its time unwrapped.
    AnimationState odd;
    // Mode 3 is none of the enum's values 0, 1, 2, 4 and 8.
    odd.Init(EngineString("odd"), &clip, 0.0, 3, false);
    odd.SetEnabled(true);
    ScopedLogCapture logs;
    EXPECT_FALSE(odd.UpdateTime(2.5, owner));
    EXPECT_FLOAT_EQ(2.5f, odd.GetWrappedTime());
    // The same time again: the state does not move, so this update adds no error. That is why
    // three updates leave two messages.
    EXPECT_FALSE(odd.UpdateTime(2.5, owner));
    EXPECT_FALSE(odd.UpdateTime(3.0, owner));
    EXPECT_FLOAT_EQ(3.0f, odd.GetWrappedTime());
    EXPECT_EQ((std::vector<std::string> {"Unknown wrapMode", "Unknown wrapMode"}), logs.Errors());
}

// A cross-fade acts on its target's layer, or on every layer with mode 4: at once when it is
// 0.001 s or shorter (the others stopped at weight 0), else fading the others out until they
// stop; its length is also the target's fade-out before its end.
TEST_F(AnimationTests, CrossFadesActOnTheTargetsLayerOrOnEveryLayer)
{
    GameObject& root = MakeObject("Root");
    AnimationClip& a = MakeClip("A");
    AnimationClip& b = MakeClip("B");
    AnimationClip& c = MakeClip("C");
    for (AnimationClip* clip : {&a, &b, &c})
    {
        // Four seconds, long enough for the fades in the middle to finish well before the fade-out
        // at the clip's end begins.
        clip->GetPositionCurves().push_back(Constant("", Vector3f(0, 0, 0), 4.0f));
        clip->MarkRangeStale();
    }
    Animation& animation = MakeAnimated(root, {&a, &b, &c});
    AnimationState* sa = animation.GetState("A");
    AnimationState* sb = animation.GetState("B");
    AnimationState* sc = animation.GetState("C");
    ASSERT_TRUE(sa != nullptr && sb != nullptr && sc != nullptr);
    // C goes to a layer of its own and serves as the control: fades between A and B on their
    // shared layer must leave it playing at full weight until every layer is addressed.
    sc->SetLayer(1);
    animation.Play("A", Animation::kStopSameLayer);
    animation.Play("C", Animation::kStopSameLayer);
    EXPECT_TRUE(sa->GetEnabled() && sc->GetEnabled());

    // Exactly 0.001 s still counts as at once. B is whole and A is stopped before any update has
    // run.
    animation.CrossFade("B", 0.001f, Animation::kStopSameLayer);
    EXPECT_FALSE(sa->GetEnabled());
    EXPECT_EQ(0.0f, sa->GetWeight());
    EXPECT_TRUE(sb->GetEnabled());
    EXPECT_EQ(1.0f, sb->GetWeight());
    EXPECT_TRUE(sc->GetEnabled());
    EXPECT_EQ(1.0f, sc->GetWeight());

    animation.CrossFade("A", 0.5f, Animation::kStopSameLayer);
    // Halfway through the half second: A has risen to 0.5 while B has fallen by the same amount.
    animation.UpdateAnimation(0.25);
    EXPECT_NEAR(0.5f, sa->GetWeight(), 1e-5f);
    EXPECT_NEAR(0.5f, sb->GetWeight(), 1e-5f);
    // The remaining 0.35 s is more than the fade needs, so both weights are held at their targets,
    // and B is stopped on reaching 0.
    animation.UpdateAnimation(0.6);
    EXPECT_TRUE(sa->GetEnabled());
    EXPECT_EQ(1.0f, sa->GetWeight());
    EXPECT_FALSE(sb->GetEnabled());
    EXPECT_EQ(0.0f, sb->GetWeight());
    EXPECT_TRUE(sc->GetEnabled());
    // The once-played target fades itself out over the last half second of its four.
    animation.UpdateAnimation(3.4);
    EXPECT_EQ(1.0f, sa->GetWeight());
    // With a length of 4 and a fade-out of 0.5, the fade starts at 3.5. This update ends 0.1 past
    // it and lasts 0.2, so the weight is 1 - 0.3 / 0.5 = 0.4.
    animation.UpdateAnimation(3.6);
    EXPECT_NEAR(1.0f - (0.1f + 0.2f) / 0.5f, sa->GetWeight(), 1e-4f);
    // Another 0.25 s takes 0.5 off a weight of 0.4, so A stops here, ahead of its end at 4.
    animation.UpdateAnimation(3.85);
    EXPECT_FALSE(sa->GetEnabled());

    // With every layer addressed, C is stopped too, although its layer is not B's.
    animation.CrossFade("B", 0.0f, Animation::kStopAll);
    EXPECT_TRUE(sb->GetEnabled());
    EXPECT_FALSE(sc->GetEnabled());
    EXPECT_EQ(0.0f, sc->GetWeight());

    // Stopping keeps the weight; playing again sets it whole.
    sb->SetWeightDirect(0.3f);
    // Ends whatever plays without touching the weights; the 0.3 set just before is still there
    // afterwards.
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_FLOAT_EQ(0.3f, sb->GetWeight());
    animation.Play("B", Animation::kStopSameLayer);
    EXPECT_EQ(1.0f, sb->GetWeight());

    // A state of another component does not play here; this one's states of its layer stop.
    GameObject& other = MakeObject("Other");
    AnimationClip& foreign = MakeClip("Foreign");
    Animation& otherAnimation = MakeAnimated(other, {&foreign});
    AnimationState* stranger = otherAnimation.GetState("Foreign");
    // The foreign state must exist, or the call below would follow a null pointer.
    ASSERT_NE(nullptr, stranger);
    ScopedLogCapture logs;
    animation.CrossFade(*stranger, 0.0f, Animation::kStopSameLayer, true);
    EXPECT_EQ((std::vector<std::string> {"The animation state Foreign could not be played because it is not attached to the animation component!\nYou have to "
                                         "provide an animation state that is attached to the same animation component."}),
        logs.Errors());
    EXPECT_FALSE(stranger->GetEnabled());
    // B was playing on the stranger's layer. It stops even though the requested state is refused,
    // so a failed cross-fade can leave the layer silent.
    EXPECT_FALSE(sb->GetEnabled());
}

// A queued play waits as a clone of its state until the others of its layer have no time left;
// a clone stopped from outside goes at the next update, one that runs out in that same update.
TEST_F(AnimationTests, QueuedClonesStartWhenTheLayerRunsOutAndGoWhenTheyStop)
{
    GameObject& root = MakeObject("Root");
    AnimationClip& a = MakeClip("A");
    AnimationClip& b = MakeClip("B");
    for (AnimationClip* clip : {&a, &b})
    {
        clip->GetPositionCurves().push_back(Constant("", Vector3f(0, 0, 0), 1.0f));
        clip->MarkRangeStale();
    }
    Animation& animation = MakeAnimated(root, {&a, &b});
    AnimationState* sa = animation.GetState("A");
    ASSERT_NE(nullptr, sa);
    // Two rounds on one component. The first stops the running clone by hand and the second lets
    // it run out; both must end with the two original states.
    for (bool stopFromOutside : {true, false})
    {
        // The round before left A at its end, and playing it from there would leave no time for
        // the clone to wait through.
        sa->SetTime(0.0f);
        animation.Play("A", Animation::kStopSameLayer);
        // Sets the time the round counts from, so that 0.5 and 1.05 mean half of A and just past
        // its end.
        animation.UpdateAnimation(0.0);
        EXPECT_TRUE(animation.Play("B", Animation::kPlayQueued));
        ASSERT_EQ(3, animation.GetStateCount());
        // The clone comes after the two states of the added clips, at index 2. The pointer is good
        // until the component removes the clone in one of the updates below.
        AnimationState* clone = animation.GetStateAtIndex(2);
        EXPECT_STREQ("B - Queued Clone", clone->GetName().c_str());
        EXPECT_STREQ("B", clone->GetParentName().c_str());
        EXPECT_TRUE(clone->SharesCurveTableWith(*animation.GetState("B")));
        animation.UpdateAnimation(0.5);
        // A still has half a second left, so the clone waits disabled. The query by the name \"B\"
        // is false as well: waiting does not count as playing.
        EXPECT_FALSE(clone->GetEnabled());
        EXPECT_FALSE(animation.IsPlaying("B"));
        // A passes its end at 1 and the clone starts in this same update, without an empty frame
        // between them.
        animation.UpdateAnimation(1.05);
        EXPECT_FALSE(sa->GetEnabled());
        EXPECT_TRUE(clone->GetEnabled());
        // The clone answers for \"B\" through its parent name, while the state B itself stays
        // disabled.
        EXPECT_TRUE(animation.IsPlaying("B"));
        EXPECT_FALSE(animation.GetState("B")->GetEnabled());
        if (stopFromOutside)
        {
            clone->Stop();
            // Stop by itself does not remove the clone, so the count stays at 3 until the
            // component's next update.
            EXPECT_EQ(3, animation.GetStateCount());
            animation.UpdateAnimation(1.1);
        }
        else
        {
            // Its first update runs it past its end.
            animation.UpdateAnimation(2.5);
        }
        EXPECT_EQ(2, animation.GetStateCount()) << stopFromOutside;
        EXPECT_FALSE(animation.IsPlaying("B"));
    }
}

// Without clips, or culled by renderers it does not have, a component never joins an update
// list; a sampling still writes its pose.
TEST_F(AnimationTests, ComponentsWithoutClipsOrSeenRenderersAreNeverUpdated)
{
    GameObject& empty = MakeObject("Empty");
    Animation& none = MakeAnimated(empty, {});
    EXPECT_TRUE(none.GetEnabled());
    EXPECT_EQ(0, none.GetStateCount());
    // Asking for it directly does not help either: without a clip there is nothing to update.
    none.AddToManager();
    EXPECT_FALSE(none.IsInUpdateList());

    GameObject& root = MakeObject("Unseen");
    AnimationClip& clip = MakeClip("Hold");
    clip.GetPositionCurves().push_back(Constant("", Vector3f(0, 4, 0)));
    Animation& culled = MakeAnimated(root, {&clip});
    ASSERT_EQ(1, culled.GetStateCount());
    // Under the culling type it was made with, having a clip is enough to be in the list. This is
    // the state the following lines take away.
    EXPECT_TRUE(culled.IsInUpdateList());
    // The object has no renderer, so it counts as unseen and leaves the list. Playing a clip
    // afterwards does not bring it back.
    culled.SetCullingType(Animation::kBasedOnRenderers);
    culled.Play("Hold", Animation::kStopSameLayer);
    EXPECT_FALSE(culled.IsInUpdateList());
    EXPECT_FALSE(culled.IsVisible());
    culled.Sample();
    EXPECT_EQ(Vector3f(0, 4, 0), root.GetTransform().GetLocalPosition());
}

// Measures how two states share one position. High holds x = 1 and Low holds x = 0, so the x that
// comes out is High's share of the result.
TEST_F(AnimationTests, LayersAndWeightsShareAProperty)
{
    GameObject& root = MakeObject("Root");
    AnimationClip& high = MakeClip("High");
    high.GetPositionCurves().push_back(Constant("", Vector3f(1, 0, 0)));
    AnimationClip& low = MakeClip("Low");
    low.GetPositionCurves().push_back(Constant("", Vector3f(0, 0, 0)));
    Animation& animation = MakeAnimated(root, {&high, &low});
    AnimationState* h = animation.GetState("High");
    AnimationState* l = animation.GetState("Low");
    ASSERT_NE(nullptr, h);
    ASSERT_NE(nullptr, l);
    struct Case
    {
        int highLayer;
        float highWeight;
        float lowWeight;
        float x;
    };
    // Higher layers take what they need first; one layer shares by weight; a lone state gets
    // all of it.
    const Case cases[] = {{1, 0.7f, 1.0f, 0.7f}, {0, 1.0f, 1.0f, 0.5f}, {0, 0.2f, 0.0f, 1.0f}, {1, 1.0f, 1.0f, 1.0f}, {0, 0.3f, 0.9f, 0.25f}};
    for (const Case& c : cases)
    {
        h->SetLayer(c.highLayer);
        for (AnimationState* state : {h, l})
            state->SetEnabled(true);
        h->SetWeightDirect(c.highWeight);
        l->SetWeightDirect(c.lowWeight);
        // A value neither clip produces, so a sampling that wrote nothing would be seen.
        root.GetTransform().SetLocalPosition(Vector3f(9, 9, 9));
        animation.Sample();
        EXPECT_NEAR(c.x, root.GetTransform().GetLocalPosition().x, 1e-5f) << c.highLayer << " " << c.highWeight << " " << c.lowWeight;
    }
    // A property no state with weight animates keeps its value.
    h->SetWeightDirect(0.00005f);
    // With Low off, High is the single candidate. Its weight of 0.00005 counts as none, so it is
    // not scaled up to the whole as the 0.2 above was, and the position stays.
    l->SetEnabled(false);
    root.GetTransform().SetLocalPosition(Vector3f(9, 9, 9));
    animation.Sample();
    EXPECT_EQ(Vector3f(9, 9, 9), root.GetTransform().GetLocalPosition());
}

// Among the playing states A (layer 2), B and C (layer 1), B animating another property: for
// the property of A and C, B's layer still counts as the one before C, so C joins A's group;
// without B playing, C opens a group of its own and takes what A leaves.
TEST_F(AnimationTests, AStatePlayingBetweenTwoOfAPropertyPutsThemInOneGroup)
{
    GameObject& root = MakeObject("Root");
    AnimationClip& a = MakeClip("A");
    a.GetPositionCurves().push_back(Constant("", Vector3f(1, 0, 0)));
    AnimationClip& b = MakeClip("B");
    // B animates the scale and has no share in the position. Whatever it changes there comes from
    // its place in the sorted states.
    b.GetScaleCurves().push_back(Constant("", Vector3f(2, 2, 2)));
    AnimationClip& c = MakeClip("C");
    c.GetPositionCurves().push_back(Constant("", Vector3f(0, 0, 0)));
    // Added in the reverse of the order they are sorted in, so the grouping cannot come from the
    // order of adding.
    Animation& animation = MakeAnimated(root, {&c, &b, &a});
    AnimationState* sa = animation.GetState("A");
    AnimationState* sb = animation.GetState("B");
    AnimationState* sc = animation.GetState("C");
    ASSERT_TRUE(sa != nullptr && sb != nullptr && sc != nullptr);
    sa->SetLayer(2);
    sb->SetLayer(1);
    sc->SetLayer(1);
    for (bool bPlaying : {true, false})
    {
        // A and C are on in both rounds; B is the one thing that changes.
        for (AnimationState* state : {sa, sb, sc})
            state->SetEnabled(state != sb || bPlaying);
        sa->SetWeightDirect(0.7f);
        sb->SetWeightDirect(1.0f);
        sc->SetWeightDirect(1.0f);
        root.GetTransform().SetLocalPosition(Vector3f(9, 9, 9));
        animation.Sample();
        // In one group the weights are shared: 0.7 / (0.7 + 1) is about 0.41 for A. In separate
        // groups A takes its 0.7 and C the remaining 0.3, and as C holds x = 0 the result is 0.7.
        EXPECT_NEAR(bPlaying ? 0.7f / 1.7f : 0.7f, root.GetTransform().GetLocalPosition().x, 1e-5f) << bPlaying;
    }
}

// The same mixture of A and C as in the test before, but with B stopped and enough fillers to make
// exactly 32 playing states. Whether one more state follows them decides how the weights are
// grouped.
TEST_F(AnimationTests, AStateAfterThirtyTwoPlayingOnesGroupsThePropertiesWeightsOverEveryState)
{
    // Sorted: A (layer 2), then on layer 1 the stopped B, C and thirty fillers, then maybe E.
    // Over every state, the stopped B keeps C in A's group; over the playing ones C opens a
    // group of its own and takes what A leaves.
    struct Case
    {
        bool trailingState;
        float x;
    };
    const Case cases[] = {{false, 0.7f}, {true, 0.7f / 1.7f}};
    for (const Case& c : cases)
    {
        GameObject& root = MakeObject("Root");
        AnimationClip& a = MakeClip("A");
        a.GetPositionCurves().push_back(Constant("", Vector3f(1, 0, 0)));
        AnimationClip& b = MakeClip("B");
        b.GetPositionCurves().push_back(Constant("", Vector3f(5, 0, 0)));
        AnimationClip& cc = MakeClip("C");
        cc.GetPositionCurves().push_back(Constant("", Vector3f(0, 0, 0)));
        std::vector<AnimationClip*> clips {&a, &b, &cc};
        char name[8];
        // A, C and these thirty make 32 playing states. The fillers animate the scale, so they
        // take no weight from the position being measured.
        for (int i = 0; i < 30; ++i)
        {
            std::snprintf(name, sizeof(name), "F%02d", i);
            AnimationClip& filler = MakeClip(name);
            filler.GetScaleCurves().push_back(Constant("", Vector3f(1, 1, 1)));
            clips.push_back(&filler);
        }
        if (c.trailingState)
        {
            AnimationClip& e = MakeClip("E");
            // E is stopped, so its x = 7 must not show in the result. Its place after the playing
            // states is what matters.
            e.GetPositionCurves().push_back(Constant("", Vector3f(7, 0, 0)));
            clips.push_back(&e);
        }
        Animation* animation = static_cast<Animation*>(AddComponent(root, TypeOf<Animation>()));
        animation->SetPlayAutomatically(false);
        for (AnimationClip* clip : clips)
            animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
        for (int i = 0; i < animation->GetStateCount(); ++i)
        {
            AnimationState& state = *animation->GetStateAtIndex(i);
            const char* stateName = state.GetName().c_str();
            if (std::strcmp(stateName, "A") == 0)
                state.SetLayer(2);
            else if (std::strcmp(stateName, "E") != 0)
                state.SetLayer(1);
            const bool playing = std::strcmp(stateName, "B") != 0 && std::strcmp(stateName, "E") != 0;
            state.SetEnabled(playing);
            state.SetWeightDirect(std::strcmp(stateName, "A") == 0 ? 0.7f : 1.0f);
        }
        animation->Sample();
        // With E present the stopped B counts, C joins A's group, and A gets 0.7 / 1.7. Without it
        // C has a group of its own and A keeps 0.7.
        EXPECT_NEAR(c.x, root.GetTransform().GetLocalPosition().x, 1e-5f) << c.trailingState;
    }
}

// The clip moves Arm and Leg, but the source state mixes Arm alone. The clone must keep to that
// restriction through a rebinding of the curves, although the mixing transform was added to the
// source and not to the clone.
TEST_F(AnimationTests, AQueuedCloneMixesWhatItsSourceMixesAfterARebind)
{
    GameObject& root = MakeObject("Root");
    GameObject& arm = MakeObject("Arm", &root.GetTransform());
    GameObject& leg = MakeObject("Leg", &root.GetTransform());
    AnimationClip& wave = MakeClip("Wave");
    wave.GetPositionCurves().push_back(Constant("Arm", Vector3f(1, 0, 0)));
    wave.GetPositionCurves().push_back(Constant("Leg", Vector3f(2, 0, 0)));
    Animation& animation = MakeAnimated(root, {&wave});
    AnimationState* source = animation.GetState("Wave");
    ASSERT_NE(nullptr, source);
    source->AddMixingTransform(arm.GetTransform(), false);
    AnimationState* clone = animation.CloneAnimationState(*source);
    ASSERT_NE(nullptr, clone);
    // The table is shared and belongs to the source, so what the rebinding writes into it for the
    // source is what the clone samples.
    EXPECT_TRUE(clone->SharesCurveTableWith(*source));
    EXPECT_FALSE(clone->OwnsCurveTable());
    animation.RebindCurves();
    // With the source off, the pose below comes from the clone alone.
    source->SetEnabled(false);
    clone->SetEnabled(true);
    clone->SetWeightDirect(1.0f);
    animation.Sample();
    EXPECT_EQ(Vector3f(1, 0, 0), arm.GetTransform().GetLocalPosition());
    // Leg stays at the origin. Had the clone lost the restriction, it would stand at (2, 0, 0).
    EXPECT_EQ(Vector3f(0, 0, 0), leg.GetTransform().GetLocalPosition());
}

// Two components play one clip, which keeps a link to the states that use it. The links must go
// when a component is destroyed, and the state's pointer to the clip must go when the clip is
// destroyed.
TEST_F(AnimationTests, AClipReachesTheStatesStillPlayingItAndLeavesThemWhenItGoes)
{
    AnimationClip& swing = MakeClip("Swing");
    swing.GetPositionCurves().push_back(Constant("", Vector3f(1, 0, 0)));
    Animation& gone = MakeAnimated(MakeObject("Gone"), {&swing});
    Animation& kept = MakeAnimated(MakeObject("Kept"), {&swing});
    ASSERT_NE(nullptr, gone.GetState("Swing"));
    AnimationState* state = kept.GetState("Swing");
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(1.0f, state->GetRangeStop());
    // A destroyed component's states leave the clip's users: the change below reaches only
    // the state still playing it.
    DestroyObjectImmediate(&gone);
    // The curve is replaced in place, from one second to three; the clip does not notice this
    // until OnLoaded runs and passes the change to its states.
    swing.GetPositionCurves()[0] = Constant("", Vector3f(1, 0, 0), 3.0f);
    swing.OnLoaded(4);
    EXPECT_EQ(3.0f, state->GetRangeStop());
    DestroyObjectImmediate(&swing);
    // The state lives on without a clip. Its pointer is cleared, so it does not dangle, and it
    // keeps the last range it knew.
    EXPECT_EQ(nullptr, state->GetClip());
    EXPECT_EQ(3.0f, state->GetRangeStop());
}

// Rotations blend along the short way whatever hemisphere each clip stores its quaternion in,
// and an Euler curve in degrees turns as the quaternion curve of the same rotation.
TEST_F(AnimationTests, RotationsBlendTheShortWayAndEulerCurvesTurnAsQuaternions)
{
    // Builds the quaternion from half the angle in radians; the factor is pi / 180.
    auto aboutY = [](float degrees) {
        const float half = degrees * 0.5f * 0.0174532924f;
        return Quaternionf(0, std::sin(half), 0, std::cos(half));
    };
    auto turning = [](const Quaternionf& q) {
        QuaternionCurve curve;
        const KeyframeTpl<Quaternionf> keys[] = {KeyframeTpl<Quaternionf>(0.0f, q), KeyframeTpl<Quaternionf>(1.0f, q)};
        curve.curve.Assign(keys, keys + 2);
        return curve;
    };
    GameObject& root = MakeObject("Root");
    AnimationClip& first = MakeClip("First");
    first.GetRotationCurves().push_back(turning(aboutY(30.0f)));
    AnimationClip& second = MakeClip("Second");
    // A quaternion and its negative are the same rotation. Negated, this one has a dot product of
    // about -0.98 with the first, so adding them without matching the signs would nearly cancel
    // them out.
    second.GetRotationCurves().push_back(turning(-aboutY(50.0f)));
    AnimationClip& euler = MakeClip("Euler");
    euler.GetEulerCurves().push_back(Constant("", Vector3f(0, 90, 0)));
    Animation& animation = MakeAnimated(root, {&first, &second, &euler});
    struct Case
    {
        bool first, second, euler;
        float degrees;
    };
    // Equal weights of 30 and 50 degrees meet at 40. The second case shows that the negated
    // quaternion alone is still 50 degrees, the third that the Euler curve's 90 is read as
    // degrees.
    const Case cases[] = {{true, true, false, 40.0f}, {false, true, false, 50.0f}, {false, false, true, 90.0f}};
    for (const Case& c : cases)
    {
        const bool playing[] = {c.first, c.second, c.euler};
        const char* names[] = {"First", "Second", "Euler"};
        for (int i = 0; i < 3; ++i)
        {
            AnimationState* state = animation.GetState(names[i]);
            ASSERT_NE(nullptr, state);
            state->SetEnabled(playing[i]);
            state->SetWeightDirect(1.0f);
        }
        // Each case starts from no rotation, so a result left by the case before cannot pass for
        // its own.
        root.GetTransform().SetLocalRotation(Quaternionf::identity());
        animation.Sample();
        // The absolute value accepts either sign of the result, as both stand for one rotation. A
        // dot product near 1 means nearly the same angle.
        EXPECT_GT(std::fabs(Dot(aboutY(c.degrees), root.GetTransform().GetLocalRotation())), 1.0f - 1e-6f) << c.degrees;
    }
}

// An additive state contributes the difference between its current value and its first key, scaled
// by its weight. The nudge clip starts at x = 5 to show that this constant offset is left out.
TEST_F(AnimationTests, AdditiveStatesAddTheirChangeFromTheFirstKey)
{
    GameObject& root = MakeObject("Root");
    AnimationClip& base = MakeClip("Base");
    base.GetPositionCurves().push_back(Constant("", Vector3f(1, 0, 0)));
    AnimationClip& nudge = MakeClip("Nudge");
    Vector3Curve rising;
    const KeyframeTpl<Vector3f> keys[] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(5, 0, 0)), KeyframeTpl<Vector3f>(1.0f, Vector3f(5, 2, 0))};
    rising.curve.Assign(keys, keys + 2);
    nudge.GetPositionCurves().push_back(rising);
    Animation& animation = MakeAnimated(root, {&base, &nudge});
    animation.Play("Base", Animation::kStopSameLayer);
    AnimationState* additive = animation.GetState("Nudge");
    // Mode 1 is the additive one. The state then adds to the base below it and does not take a
    // share of its weight.
    additive->SetBlendMode(1);
    additive->SetLayer(1);
    additive->SetEnabled(true);
    additive->SetWeightDirect(0.5f);
    additive->SetTime(0.0f);
    animation.Sample();
    // At time 0 the difference from the first key is zero, so the base's position comes out
    // unchanged.
    EXPECT_EQ(Vector3f(1, 0, 0), root.GetTransform().GetLocalPosition());
    additive->SetTime(1.0f);
    animation.Sample();
    // At time 1 the difference is (0, 2, 0), and half of it raises y to 1. The x stays at the
    // base's 1; adding the full value would have given 1 + 2.5.
    EXPECT_NEAR(1.0f, root.GetTransform().GetLocalPosition().y, 1e-5f);
    EXPECT_NEAR(1.0f, root.GetTransform().GetLocalPosition().x, 1e-5f);
}

// Both curves hold 0, which means inactive, one for the root and one for its child. Obeying the
// root's curve would deactivate the component's own object, which stops its animation.
TEST_F(AnimationTests, ActiveFlagCurvesMoveChildrenButNeverTheRoot)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Lamp", &root.GetTransform());
    AnimationClip& clip = MakeClip("Blink");
    for (const char* path : {"", "Lamp"})
    {
        FloatCurve active;
        active.path = EngineString(path);
        active.attribute = EngineString("m_IsActive");
        active.classID.Set(TypeOf<GameObject>());
        const Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
        active.curve.Assign(keys, keys + 2);
        clip.GetFloatCurves().push_back(active);
    }
    Animation& animation = MakeAnimated(root, {&clip});
    animation.Play("Blink", Animation::kStopSameLayer);
    animation.Sample();
    EXPECT_FALSE(child.IsSelfActive());
    EXPECT_TRUE(root.IsSelfActive());
    // Bound curves follow the order in the clip, so entry 0 is the root's. It stays in the list
    // unbound, with type 0, and the child's curve keeps index 1.
    ASSERT_EQ(2u, animation.GetBoundCurves().size());
    EXPECT_EQ(0, animation.GetBoundCurves()[0].bound.bindType);
    EXPECT_EQ(7, animation.GetBoundCurves()[1].bound.bindType);
}

// A float curve on a transform's own field moves that one component through the transform,
// leaving the others at their live values; an attribute the transform lacks stays unbound.
TEST_F(AnimationTests, FloatCurvesOnATransformsFieldsMoveOnlyThatComponent)
{
    GameObject& root = MakeObject("Root");
    GameObject& arm = MakeObject("Arm", &root.GetTransform());
    AnimationClip& clip = MakeClip("Reach");
    struct Curve
    {
        const char* path;
        const char* attribute;
        float value;
    };
    // Two fields that exist, on different objects, and one attribute that does not. The last must
    // not keep the others from being bound.
    for (const Curve& each : {Curve {"Arm", "m_LocalPosition.y", 2.0f}, Curve {"", "m_LocalScale.x", 3.0f}, Curve {"Arm", "m_Nothing", 1.0f}})
    {
        FloatCurve curve;
        curve.path = EngineString(each.path);
        curve.attribute = EngineString(each.attribute);
        curve.classID.Set(TypeOf<Transform>());
        const Keyframe keys[] = {Keyframe(0.0f, each.value), Keyframe(1.0f, each.value)};
        curve.curve.Assign(keys, keys + 2);
        clip.GetFloatCurves().push_back(curve);
    }
    Animation& animation = MakeAnimated(root, {&clip});
    // x and z are given values no curve holds, so overwriting the whole position instead of y
    // would be seen.
    arm.GetTransform().SetLocalPosition(Vector3f(5, 0, 7));
    animation.Play("Reach", Animation::kStopSameLayer);
    animation.Sample();
    ASSERT_EQ(3u, animation.GetBoundCurves().size());
    EXPECT_EQ(GenericAnimationBindingCache::kBindFloat, animation.GetBoundCurves()[0].bound.bindType);
    EXPECT_EQ(GenericAnimationBindingCache::kBindFloat, animation.GetBoundCurves()[1].bound.bindType);
    EXPECT_EQ(0, animation.GetBoundCurves()[2].bound.bindType);
    EXPECT_EQ(Vector3f(5, 2, 7), arm.GetTransform().GetLocalPosition());
    EXPECT_EQ(Vector3f(3, 1, 1), root.GetTransform().GetLocalScale());
    // The root's animated scale of 3 applies to Arm's local x of 5, which gives 15.
    EXPECT_NEAR(15.0f, arm.GetTransform().GetPosition().x, 1e-5f) << "the world pose follows";

    // A script's later move of another component is kept at the next sampling.
    arm.GetTransform().SetLocalPosition(Vector3f(8, 0, 7));
    // The curve writes y = 2 again, while x = 8 is taken from the transform at this sampling and
    // not from what it was when the curves were bound.
    animation.Sample();
    EXPECT_EQ(Vector3f(8, 2, 7), arm.GetTransform().GetLocalPosition());
}

// Play answers true even for a name it does not know, so a caller cannot tell from the result that
// nothing plays; the error in the log is the sign.
TEST_F(AnimationTests, MissingStatesAreReportedAndStillAnswerTrue)
{
    GameObject& root = MakeObject("Root");
    AnimationClip& clip = MakeClip("Clip");
    Animation& animation = MakeAnimated(root, {&clip});
    ScopedLogCapture logs;
    EXPECT_TRUE(animation.Play("Nothing", Animation::kStopSameLayer));
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("The animation state Nothing could not be played because it couldn't be found!\nPlease attach an animation clip with the name 'Nothing' or "
              "call this function only for existing animations.",
        logs.Errors()[0]);
    AnimationClip& notLegacy = MakeClip("Modern");
    notLegacy.SetLegacy(false);
    animation.AddClip(&notLegacy, "Modern", INT32_MIN, INT32_MAX, false);
    // A clip without the legacy flag is turned away when it is added, so there is no state under
    // its name.
    EXPECT_EQ(nullptr, animation.GetState("Modern"));
}
}

namespace
{
TEST_F(AnimationTests, DestroyedTargetsAreUnboundAtTheNextSampling)
{
    GameObject& root = MakeObject("Root");
    GameObject& child = MakeObject("Arm", &root.GetTransform());
    AnimationClip& clip = MakeClip("Wave");
    clip.GetPositionCurves().push_back(Constant("Arm", Vector3f(0, 2, 0)));
    clip.GetPositionCurves().push_back(Constant("", Vector3f(3, 0, 0)));
    Animation& animation = MakeAnimated(root, {&clip});
    animation.Play("Wave", Animation::kStopSameLayer);
    animation.Sample();
    EXPECT_EQ(Vector3f(0, 2, 0), child.GetTransform().GetLocalPosition());
    ASSERT_EQ(2u, animation.GetBoundCurves().size());
    // Entry 0 is Arm's curve, bound to a position; the same entry is looked at again after Arm is
    // gone.
    EXPECT_EQ(1, animation.GetBoundCurves()[0].bound.bindType);
    DestroyGameObjectHierarchy(child);
    // Moves the root off its animated place, so that the last check proves a write by the second
    // sampling.
    root.GetTransform().SetLocalPosition(Vector3f(0, 0, 0));
    animation.Sample();
    // The entry is unbound but not removed. The list keeps its length and the root's curve its
    // index, and the root goes on being animated.
    ASSERT_EQ(2u, animation.GetBoundCurves().size());
    EXPECT_EQ(0, animation.GetBoundCurves()[0].bound.bindType);
    EXPECT_EQ(Vector3f(3, 0, 0), root.GetTransform().GetLocalPosition());
}
}

namespace
{
// Deactivating the object takes the component off the manager and stops its states. Activating it
// puts the component back, after which the clip is played again by hand and has to move the object
// as before.
TEST_F(AnimationTests, ReactivatedObjectsAnimateAgain)
{
    GameObject& root = MakeObject("Root");
    AnimationClip& clip = MakeClip("Hold");
    clip.GetPositionCurves().push_back(Constant("", Vector3f(0, 4, 0)));
    Animation& animation = MakeAnimated(root, {&clip});
    animation.Play("Hold", Animation::kStopSameLayer);
    EXPECT_TRUE(animation.IsAddedToManager());
    root.SetActive(false);
    EXPECT_FALSE(animation.IsAddedToManager());
    EXPECT_FALSE(animation.IsPlaying());
    root.SetActive(true);
    EXPECT_TRUE(animation.IsAddedToManager());
    animation.Play("Hold", Animation::kStopSameLayer);
    animation.Sample();
    EXPECT_EQ(Vector3f(0, 4, 0), root.GetTransform().GetLocalPosition());
}
}

// Culled by its renderers, the component sleeps while they are unseen and wakes when one is
// seen again; a renderer or component that goes leaves nothing behind to call.
TEST_F(AnimationTests, CulledComponentsWakeWhenARendererIsSeenAgain)
{
    GameObject& root = MakeObject("Culled");
    GameObject& child = MakeObject("Body");
    child.GetTransform().SetParent(&root.GetTransform());
    // The renderer sits on a child, so the component has to find renderers below its own object as
    // well.
    SeenRenderer& renderer = *static_cast<SeenRenderer*>(AddComponent(child, TypeOf<SeenRenderer>()));
    AnimationClip& clip = MakeClip("Hold");
    clip.GetPositionCurves().push_back(Constant("", Vector3f(0, 4, 0)));
    Animation& animation = MakeAnimated(root, {&clip});
    animation.SetCullingType(Animation::kBasedOnRenderers);
    animation.Play("Hold", Animation::kStopSameLayer);
    // No renderer has been seen yet, so playing the clip does not put the component into the
    // update list.
    EXPECT_FALSE(animation.IsInUpdateList());
    renderer.OnBecameVisible();
    EXPECT_TRUE(animation.IsInUpdateList());
    // Waking writes the pose at once. No sampling or update was asked for here, so the object is
    // in place when it comes into view.
    EXPECT_EQ(Vector3f(0, 4, 0), root.GetTransform().GetLocalPosition());
    renderer.OnBecameInvisible();
    EXPECT_FALSE(animation.IsInUpdateList());
    renderer.OnBecameVisible();
    EXPECT_TRUE(animation.IsInUpdateList());

    DestroyObjectImmediate(&animation);
    // The component is gone while its renderer lives on. These two calls must not reach it any
    // more, which holds when its registration with the renderer was undone on destruction.
    renderer.OnBecameInvisible();
    renderer.OnBecameVisible();
    DestroyGameObjectHierarchy(root);
}

namespace
{
// x runs 0 -> 3 over three seconds, straight between keys a second apart.
Vector3Curve Ramp(const char* path)
{
    Vector3Curve curve;
    curve.path = EngineString(path);
    KeyframeTpl<Vector3f> keys[4];
    // A slope of 1 on both sides equals the rise from one key to the next, so x equals the time
    // everywhere and a cut between keys can be checked exactly: at 2.5 s, x is 2.5.
    for (int i = 0; i < 4; ++i)
    {
        keys[i] = KeyframeTpl<Vector3f>(float(i), Vector3f(float(i), 0, 0));
        keys[i].inSlope = keys[i].outSlope = Vector3f(1, 0, 0);
    }
    curve.curve.Assign(keys, keys + 4);
    return curve;
}
}

// Adding a clip with a frame range, or under another name, must leave the source alone and play a
// copy. The source carries position, float and object-reference curves and an event, to show what
// a copy takes along.
TEST_F(AnimationTests, AddedClipsAreCutToTheirFrameRangeIntoCopiesTheComponentOwns)
{
    AnimationClip& source = MakeClip("Walk");
    // At 10 frames per second a frame number divided by ten is the time in seconds, so frames 10
    // to 20 are the second from 1 to 2.
    source.SetSampleRate(10.0f);
    source.GetPositionCurves().push_back(Ramp("Leg"));
    FloatCurve glow;
    glow.path = EngineString("Leg");
    glow.attribute = EngineString("m_Glow");
    const Keyframe glowKeys[] = {Keyframe(0.0f, 5.0f), Keyframe(3.0f, 5.0f)};
    glow.curve.Assign(glowKeys, glowKeys + 2);
    source.GetFloatCurves().push_back(glow);
    PPtrCurve swap;
    swap.curve.push_back(PPtrKeyframe {0.5f, PPtr<Object>()});
    source.GetPPtrCurves().push_back(swap);
    AnimationEvent step;
    step.time = 0.5f;
    step.functionName = "Step";
    source.InsertEvent(step);
    source.MarkRangeStale();
    GameObject& walker = MakeObject("Walker");
    Animation& animation = MakeAnimated(walker, {});
    ASSERT_EQ(0, animation.GetStateCount());

    struct Case
    {
        const char* name;
        int first, last;
        bool loopFrame;
        // Expected: the copy's length, x at its start and at its end.
        float length, startX, endX;
    };
    // The cut moves to time 0: frames 10 to 20 run from x = 1 to x = 2 over one second, and
    // reversed limits are put in order. The loop frame adds 1 / 10 s to one second and ends on the
    // first value, 0. For frames 25 to 90 the start is 2.5, and the keys end at 3, which leaves
    // 0.5 s.
    const Case cases[] = {
        {"Middle", 10, 20, false, 1.0f, 1.0f, 2.0f},
        {"Reversed", 20, 10, false, 1.0f, 1.0f, 2.0f},
        // A loop frame repeats the first key one frame after the end.
        {"Looped", 0, 10, true, 1.1f, 0.0f, 0.0f},
        // Frames past the keys are cut at the keys.
        {"Tail", 25, 90, false, 0.5f, 2.5f, 3.0f},
    };
    for (const Case& c : cases)
    {
        animation.AddClip(&source, c.name, c.first, c.last, c.loopFrame);
        AnimationState* state = animation.GetState(c.name);
        ASSERT_NE(nullptr, state) << c.name;
        AnimationClip* copy = state->GetClip();
        ASSERT_NE(nullptr, copy);
        // Even where the cut keeps most of the source, the state must not play the source itself.
        EXPECT_NE(&source, copy) << c.name;
        EXPECT_STREQ(c.name, copy->GetName());
        ASSERT_EQ(1u, copy->GetPositionCurves().size()) << c.name;
        const AnimationCurveVec3& cut = copy->GetPositionCurves()[0].curve;
        EXPECT_EQ(EngineString("Leg"), copy->GetPositionCurves()[0].path);
        EXPECT_NEAR(c.length, copy->ClipLength(), 1e-5f) << c.name;
        EXPECT_NEAR(c.startX, cut.EvaluateClamp(0.0f).x, 1e-5f) << c.name;
        // Evaluated at the copy's own end, which shows that the cut made a key there and that it
        // holds the right value.
        EXPECT_NEAR(c.endX, cut.EvaluateClamp(c.length).x, 1e-5f) << c.name;
        EXPECT_EQ(kWrapClamp, cut.GetPreInfinityInternal()) << c.name << ": played once";
        EXPECT_EQ(kWrapClamp, cut.GetPostInfinityInternal()) << c.name;
        ASSERT_EQ(1u, copy->GetFloatCurves().size());
        EXPECT_EQ(EngineString("m_Glow"), copy->GetFloatCurves()[0].attribute);
        EXPECT_TRUE(copy->GetPPtrCurves().empty()) << "object-reference curves are not copied";
        // The events stay as the whole copy had them.
        ASSERT_EQ(1u, copy->GetEvents().size());
        // The event is neither shifted nor removed: \"Middle\" covers the seconds from 1 to 2 and
        // still has the event at 0.5.
        EXPECT_FLOAT_EQ(0.5f, copy->GetEvents()[0].time);
    }
    // The source itself keeps all its keys.
    EXPECT_EQ(4, source.GetPositionCurves()[0].curve.GetKeyCount());
    EXPECT_EQ(1u, source.GetPPtrCurves().size());

    // The whole clip under its own name is the clip itself; under another name a whole copy.
    animation.AddClip(&source, "Walk", INT32_MIN, INT32_MAX, false);
    // Name and full range both match, so no copy is made and the state shares the source.
    EXPECT_EQ(&source, animation.GetState("Walk")->GetClip());
    animation.AddClip(&source, "Stroll", INT32_MIN, INT32_MAX, false);
    AnimationClip* stroll = animation.GetState("Stroll")->GetClip();
    ASSERT_NE(&source, stroll);
    EXPECT_EQ(4, stroll->GetPositionCurves()[0].curve.GetKeyCount());
    // A whole copy keeps the object-reference curves, unlike the cut copies above.
    EXPECT_EQ(1u, stroll->GetPPtrCurves().size());

    // The copies go with the component.
    const int32_t copyID = stroll->GetInstanceID();
    // The ID was taken beforehand because the pointer to the copy is no longer valid after this.
    // The lookup by ID then shows that the copy went with the component, while the source, which
    // it does not own, remains.
    DestroySingleObject(&animation);
    EXPECT_EQ(nullptr, Object::IDToPointer(copyID));
    EXPECT_NE(nullptr, Object::IDToPointer(source.GetInstanceID()));
}

// What a network view sends and receives of a legacy animation: each state's enabled flag,
// weight and time, the time wrapped again on arrival.
TEST_F(AnimationTests, NetworkViewsReadAndWriteEachStatesFlagWeightAndTime)
{
    InstallAnimationStateNetworkProvider();
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(nullptr, provider);
    AnimationClip& walk = MakeClip("Walk");
    AnimationClip& wave = MakeClip("Wave");
    for (AnimationClip* clip : {&walk, &wave})
    {
        clip->GetPositionCurves().push_back(Constant("", Vector3f(0, 0, 0), 1.0f));
        clip->MarkRangeStale();
    }
    Animation& animation = MakeAnimated(MakeObject("Signalman"), {&walk, &wave});
    ASSERT_EQ(2, provider->GetNetworkStateCount(animation));
    // Looping over one second, so that a received time of 1.25 is wrapped to 0.25 and both times
    // can be told apart.
    animation.GetStateAtIndex(0)->SetWrapMode(AnimationState::kWrapLoop);

    using Record = IAnimationStateNetworkProvider::StateRecord;
    const Record sent[] = {{1, 0.5f, 1.25f}, {0, 0.0f, 0.0f}};
    // A fade under way keeps running from the weight the peer sent.
    animation.GetStateAtIndex(0)->BeginFade(1.0f, 2.0f, false);
    // A count of 1 applies the first record and leaves the second state as it was, although the
    // array holds two.
    provider->SetNetworkStates(animation, sent, 1);
    const AnimationState& first = *animation.GetStateAtIndex(0);
    EXPECT_TRUE(first.GetEnabled());
    EXPECT_FLOAT_EQ(0.5f, first.GetWeight());
    EXPECT_NE(0, first.GetFlags() & AnimationState::kFadeRunning);
    // 1.25 has an exact float form, so nothing is lost on its way through the record into the
    // state's double.
    EXPECT_DOUBLE_EQ(1.25, first.GetTime());
    EXPECT_FLOAT_EQ(0.25f, first.GetWrappedTime());
    provider->SetNetworkStates(animation, sent, 0); // nothing to apply

    // Filled with 9 so that a field the provider did not write would be noticed.
    Record read[2] = {{9, 9.0f, 9.0f}, {9, 9.0f, 9.0f}};
    provider->GetNetworkStates(animation, read, 2);
    EXPECT_EQ(1, read[0].enabled);
    EXPECT_FLOAT_EQ(0.5f, read[0].weight);
    // The unwrapped time is sent back, 1.25 and not 0.25, which leaves the wrapping to the
    // receiver.
    EXPECT_FLOAT_EQ(1.25f, read[0].time);
    EXPECT_EQ(0, read[1].enabled);
    EXPECT_FLOAT_EQ(0.0f, read[1].time);
    // The provider sits in a global slot, so it is taken out again and does not stay for other
    // tests.
    RemoveAnimationStateNetworkProvider();
    EXPECT_EQ(nullptr, GetIAnimationStateNetworkProvider());
}
