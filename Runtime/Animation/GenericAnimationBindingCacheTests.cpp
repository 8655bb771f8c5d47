/*
 * Checks how a component's dotted field name becomes a pointer into that component, and how values
 * written through the pointer are converted, compared and announced. A probe component supplies
 * fields that should and should not bind, counts the notes it receives and can destroy another
 * object while being told. The fixture keeps one binding cache alive per test, and its helper runs
 * the two steps from names to a hashed binding to a bound curve. The early tests use the cache
 * directly. The later ones drive it through the legacy component or a playable graph, where values
 * must be written before anyone is told.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"

#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// A component with one field of each animatable kind, a nested struct and fields that don't
// animate.
class AnimatedFieldsProbe : public Behaviour
{
    DECLARE_OBJECT_CLASS(AnimatedFieldsProbe, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    AnimatedFieldsProbe(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode) {}

    // The empty overrides keep the probe out of per-frame updates, so its fields change only when
    // a test or an animation pass writes them.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void OnLoaded(int mode) override
    {
        Super::OnLoaded(mode);
        // The tests read animatedNotes as the number of animation notes, so a call with another
        // mode must return before the counter and the destroy step below.
        if (mode != 16)
            return;
        ++animatedNotes;
        // As a script told of its animated values may do.
        if (Object* victim = Object::IDToPointer(destroyWhenNoted))
        {
            // Cleared before the destroy call, so a note arriving during or after it does not act
            // on the same ID a second time.
            destroyWhenNoted = 0;
            // The victim goes at once, in the middle of the caller's round of notes. A deferred
            // destroy would leave it alive and would not exercise the case the later tests are
            // about.
            DestroyObjectImmediate(victim, false);
        }
    }

    // Has its own Transfer, so its members appear one level down in the type tree and bind as
    // "m_Offset.x" and "m_Offset.y".
    struct Offset
    {
        float x = 0.0f;
        float y = 0.0f;
        DECLARE_SERIALIZE(Offset)
    };
    // The zero defaults are relied on: the tests expect a first write of 2 to count as a change
    // and a near-zero write to the flag not to.
    float speed = 0.0f;
    bool lit = false;
    int32_t count = 0;
    Offset offset;
    float hidden = 0.0f;
    EngineString label;
    // The counter and the ID below are left out of Transfer, so they get no entry in the class's
    // property list and no curve can reach them.
    int animatedNotes = 0;
    int32_t destroyWhenNoted = 0;
};
inline RuntimeTypeInfo AnimatedFieldsProbe::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, AnimatedFieldsProbe)

template<class TransferFunction>
void AnimatedFieldsProbe::Offset::Transfer(TransferFunction& transfer)
{
    // The names given here form the last part of the dotted path. On its own, "y" finds nothing,
    // because the path starts at the component.
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
}

template<class TransferFunction>
void AnimatedFieldsProbe::Transfer(TransferFunction& transfer)
{
    // Brings in the base class's fields, which is where the "m_Enabled" entry in the property list
    // comes from.
    Super::Transfer(transfer);
    transfer.Transfer(speed, "m_Speed");
    transfer.Transfer(lit, "m_Lit");
    // The flag takes a single byte, so the stream is padded before the integer that follows.
    transfer.Align();
    transfer.Transfer(count, "m_Count");
    transfer.Transfer(offset, "m_Offset");
    // A float just like m_Speed; the flag is the only difference, and with it the field is
    // expected to stay unbound.
    transfer.Transfer(hidden, "m_Hidden", 0x800000u);
    transfer.Transfer(label, "m_Label");
    transfer.Align();
}

class BindingCacheTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        // Behaviour is registered ahead of the probe that derives from it. The list has to cover
        // the types that the tests add as components or create as objects.
        Behaviour::RegisterClass();
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
        Animation::RegisterClass();
        // A graph's output looks for an animator on its target.
        Animator::RegisterClass();
        RegisterObjectClass<AnimatedFieldsProbe>(5101, "AnimatedFieldsProbe");
    }
    void SetUp() override
    {
        // The cache is created after the base set-up and destroyed before the base tear-down, so
        // it never outlives the object system whose types and components it refers to.
        GameObjectTest::SetUp();
        CreateGenericAnimationBindingCache();
        cache = GetGenericAnimationBindingCache();
    }
    void TearDown() override
    {
        DestroyGenericAnimationBindingCache();
        GameObjectTest::TearDown();
    }

    AnimatedFieldsProbe& AddProbe(GameObject& gameObject)
    {
        // The unchecked cast holds because the component is created from the probe's own type,
        // which must have been registered by then.
        return *static_cast<AnimatedFieldsProbe*>(AddComponent(gameObject, TypeOf<AnimatedFieldsProbe>()));
    }

    // The bound value type, null when the curve stays unbound.
    const RuntimeTypeInfo* Bind(Transform& root, const char* path, const RuntimeTypeInfo* type, const char* attribute, bool reference, BoundCurve& out)
    {
        GenericBinding binding {0, false};
        // The zero is the script argument: the probe is a native class. This step works from names
        // and type alone; the next one looks for the target below the root, so an empty path means
        // the root's own object.
        cache->GenerateBinding(path, type, 0, attribute, reference, binding);
        return cache->BindGeneric(binding, root, out);
    }

    // Borrowed from the global accessor. It is valid from SetUp until TearDown destroys the cache,
    // and the fixture does not delete it.
    GenericAnimationBindingCache* cache = nullptr;
};

// Only a leaf with a number or flag can bind. "m_Offset.y" reaches a float, while "m_Offset" names
// the struct around it and has no value to write. A refused curve must leave its type, pointer and
// object empty.
TEST_F(BindingCacheTests, FieldsBindByTheirDottedPathsToTheirKinds)
{
    GameObject& object = MakeObject("Probe");
    AnimatedFieldsProbe& probe = AddProbe(object);
    struct Case
    {
        const char* attribute;
        bool reference;
        int kind; // 0: unbound
        // The address inside this very probe, which shows that the field's offset was applied to
        // the instance and not just that some field of the right kind was found.
        const void* target;
    };
    const Case cases[] = {
        {"m_Speed", false, GenericAnimationBindingCache::kBindFloat, &probe.speed},
        {"m_Lit", false, GenericAnimationBindingCache::kBindBool, &probe.lit},
        {"m_Count", false, GenericAnimationBindingCache::kBindInt, &probe.count},
        {"m_Offset.y", false, GenericAnimationBindingCache::kBindFloat, &probe.offset.y},
        {"m_Offset", false, 0, nullptr},
        {"y", false, 0, nullptr},
        {"m_Hidden", false, 0, nullptr},
        {"m_Label", false, 0, nullptr},
        {"m_Missing", false, 0, nullptr},
        // A number is no object reference.
        {"m_Speed", true, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        // A new curve per row, so a refused bind cannot pass or fail on what the row before left
        // behind.
        BoundCurve bound;
        const RuntimeTypeInfo* result = Bind(object.GetTransform(), "", TypeOf<AnimatedFieldsProbe>(), c.attribute, c.reference, bound);
        EXPECT_EQ(c.kind, bound.bindType) << c.attribute;
        EXPECT_EQ(c.kind != 0, result != nullptr) << c.attribute;
        EXPECT_EQ(c.target, bound.targetPtr) << c.attribute;
        EXPECT_EQ(c.kind != 0 ? &probe : nullptr, bound.targetObject) << c.attribute;
    }
    // The class's list is built once.
    const BoundPropertyList* list = cache->GetClassPropertyList(probe);
    // Stops the test here on null, since the list's count and entries are read below.
    ASSERT_NE(nullptr, list);
    // A second probe on another object gets the same pointer: the list belongs to the class and
    // stores offsets, not addresses.
    EXPECT_EQ(list, cache->GetClassPropertyList(AddProbe(MakeObject("Other"))));
    // The behaviour's "m_Enabled" and the probe's five numbers.
    EXPECT_EQ(6u, list->count);
    // Starts at 1 to compare with the entry before. The comparison is strict, so two equal hashes
    // fail as well as two out of order; the search by bisection depends on this order.
    for (uint32_t i = 1; i < list->count; ++i)
        EXPECT_LT(list->entries[i - 1].attributeHash, list->entries[i].attributeHash);
}

// The rows run in order on one probe, and whether a write counts as a change depends on the value
// the row before left. Moving or removing a row can alter the expected result of the next one for
// the same field.
TEST_F(BindingCacheTests, WritesConvertToTheFieldsKindAndReportChanges)
{
    GameObject& object = MakeObject("Probe");
    AnimatedFieldsProbe& probe = AddProbe(object);
    BoundCurve lit, count, speed;
    ASSERT_NE(nullptr, Bind(object.GetTransform(), "", TypeOf<AnimatedFieldsProbe>(), "m_Lit", false, lit));
    ASSERT_NE(nullptr, Bind(object.GetTransform(), "", TypeOf<AnimatedFieldsProbe>(), "m_Count", false, count));
    ASSERT_NE(nullptr, Bind(object.GetTransform(), "", TypeOf<AnimatedFieldsProbe>(), "m_Speed", false, speed));
    struct Case
    {
        const BoundCurve* bound;
        float value;
        // The value read back after conversion, which can differ from the one written: 2.5 goes
        // into the integer and comes back as 3.
        float stored;
        bool changed;
    };
    // The flag goes by magnitude: 0.0005 counts as zero, while -0.002 turns it on. Integers round
    // to the nearest, with halves going up: 2.5 gives 3, -2.5 gives -2, and -2.4 gives -2 again,
    // so no change is reported. INT32_MAX has no exact float, so both the expected value and the
    // one read back become 2147483648. The later -2.4 does count as a change, because the field
    // then holds INT32_MIN.
    const Case cases[] = {
        {&lit, 0.0005f, 0.0f, false},
        {&lit, -0.002f, 1.0f, true},
        {&lit, 5.0f, 1.0f, false},
        {&count, 2.5f, 3.0f, true},
        {&count, -2.5f, -2.0f, true},
        {&count, -2.4f, -2.0f, false},
        // Past the field's range it stops at its ends; NaN changes nothing.
        {&count, 1e10f, float(INT32_MAX), true},
        {&count, -1e10f, float(INT32_MIN), true},
        {&count, std::numeric_limits<float>::quiet_NaN(), float(INT32_MIN), false},
        {&count, -2.4f, -2.0f, true},
        {&speed, 0.75f, 0.75f, true},
        {&speed, 0.75f, 0.75f, false},
    };
    for (const Case& c : cases)
    {
        // The write must come before the read below, which looks at what this row stored.
        EXPECT_EQ(c.changed, GenericAnimationBindingCache::SetBoundCurveFloatValue(*c.bound, c.value)) << c.value;
        EXPECT_EQ(c.stored, GenericAnimationBindingCache::GetBoundCurveFloatValue(*c.bound)) << c.value;
    }
    // Reads the fields themselves, so the check does not rest on the cache's getter alone. The
    // last integer row wrote -2.4, which is stored as -2.
    EXPECT_EQ(-2, probe.count);
    EXPECT_TRUE(probe.lit);
}

TEST_F(BindingCacheTests, TheActiveFlagBindsOnlyBelowTheRoot)
{
    GameObject& root = MakeObject("Root");
    // The name matters: the path "Child" is looked up by name below the root.
    GameObject& child = MakeObject("Child", &root.GetTransform());
    BoundCurve bound;
    // An empty path selects the root itself, whose active flag is refused. The same curve is used
    // again below, so it must still be unbound at this point.
    EXPECT_EQ(nullptr, Bind(root.GetTransform(), "", TypeOf<GameObject>(), "m_IsActive", false, bound));
    EXPECT_EQ(0, bound.bindType);
    ASSERT_NE(nullptr, Bind(root.GetTransform(), "Child", TypeOf<GameObject>(), "m_IsActive", false, bound));
    EXPECT_EQ(&root, bound.targetObject);
    EXPECT_EQ(GenericAnimationBindingCache::kBindGameObjectActive, bound.bindType);
    (void)child;
}

// Curves of the animator's class are the animation runtime's: whatever field they name, they
// answer a float value and bind nothing, so no curve writes the animator's settings behind it.
TEST_F(BindingCacheTests, AnimatorCurvesAnswerAFloatAndBindNothing)
{
    GameObject& object = MakeObject("Animated");
    Animator& animator = *static_cast<Animator*>(AddComponent(object, TypeOf<Animator>()));
    // Taken before the loop, because "m_CullingMode" is among the attributes and 2 is written
    // through its curve.
    const int culling = animator.GetCullingMode();
    for (const char* attribute : {"m_CullingMode", "m_UpdateMode", "m_Enabled", "Speed"})
    {
        BoundCurve bound;
        // A type comes back although nothing is bound, so a result other than null does not prove
        // that the curve has a target. Code that needs one has to look at the bind type.
        EXPECT_EQ(&PlainTypes::Float, Bind(object.GetTransform(), "", TypeOf<Animator>(), attribute, false, bound)) << attribute;
        EXPECT_EQ(0, bound.bindType) << attribute;
        EXPECT_EQ(nullptr, bound.targetPtr) << attribute;
        EXPECT_EQ(nullptr, bound.targetObject) << attribute;
        // Writing through an unbound curve does nothing and reports no change, so it needs no
        // check beforehand.
        EXPECT_FALSE(cache->SetBoundCurveFloatValue(bound, 2.0f)) << attribute;
    }
    EXPECT_EQ(culling, animator.GetCullingMode());
}

// An animator curve named after a humanoid value is a muscle binding holding the value's index;
// any other animator curve, and every object-reference curve, stays a plain binding.
TEST_F(BindingCacheTests, AnimatorCurvesNamedAfterHumanoidValuesAreMuscleBindings)
{
    const RuntimeTypeInfo* animator = FindRuntimeTypeByClassID(GenericAnimationBindingCache::kAnimatorClassID);
    ASSERT_NE(nullptr, animator);
    // The humanoid names are built before the index lookup that follows.
    BuildHumanCurveNames();
    // The position among the humanoid curves is looked up by hash rather than assumed to equal the
    // muscle number 3.
    const int muscle = FindHumanCurveIndex(AnimationBindingHash(GetMuscleName(3)));
    // A negative result would turn into a huge attribute once cast to unsigned in the comparison
    // below.
    ASSERT_GE(muscle, 0);
    struct Case
    {
        const RuntimeTypeInfo* type;
        const char* attribute;
        bool reference;
        bool isMuscle;
    };
    // The first row meets the three conditions for a muscle binding. The others break one each:
    // the name, the float curve, and the animator type.
    const Case cases[] = {
        {animator, GetMuscleName(3), false, true},
        {animator, "Speed", false, false},
        {animator, GetMuscleName(3), true, false},
        {TypeOf<Transform>(), GetMuscleName(3), false, false},
    };
    for (const Case& c : cases)
    {
        GenericBinding binding {0, false};
        cache->GenerateBinding("", c.type, 0, c.attribute, c.reference, binding);
        EXPECT_EQ(c.isMuscle, GenericAnimationBindingCache::IsMuscleBinding(binding)) << c.attribute;
        // The attribute has two meanings: an index for a muscle binding, a name hash for the rest.
        // It can only be read together with the custom type.
        EXPECT_EQ(c.isMuscle ? uint32_t(muscle) : AnimationBindingHash(c.attribute), binding.attribute) << c.attribute;
        EXPECT_EQ(c.isMuscle ? GenericAnimationBindingCache::kMuscleCustomType : 0, binding.customType) << c.attribute;
    }
}

// The legacy component writes float curves into the fields and tells the component once per
// sampling.
TEST_F(BindingCacheTests, LegacyClipsAnimateComponentFields)
{
    GameObject& object = MakeObject("Probe");
    AnimatedFieldsProbe& probe = AddProbe(object);
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName("Fields");
    clip->SetLegacy(true);
    for (const char* attribute : {"m_Speed", "m_Count", "m_Offset.x"})
    {
        FloatCurve curve;
        curve.attribute = EngineString(attribute);
        curve.classID.Set(TypeOf<AnimatedFieldsProbe>());
        Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 4.0f)};
        // The slope is (4 - 0) / (1 - 0) = 4 on both sides, which makes the curve a straight line:
        // 2 at time 0.5 and 3 at 0.75.
        keys[0].outSlope = keys[1].inSlope = keys[0].inSlope = keys[1].outSlope = 4.0f;
        curve.curve.Assign(keys, keys + 2);
        clip->GetFloatCurves().push_back(curve);
    }
    // Called once the curves are in the clip, so that the loading step sees them.
    clip->OnLoaded(4);
    Animation* animation = static_cast<Animation*>(AddComponent(object, TypeOf<Animation>()));
    // The test enables the state and sets its time itself, so playback must not start on its own.
    animation->SetPlayAutomatically(false);
    // The widest possible frame range, so the clip is not cut down.
    animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
    AnimationState* state = animation->GetState("Fields");
    ASSERT_NE(nullptr, state);
    state->SetEnabled(true);
    // At full weight the curve's value reaches the field unscaled, which the exact numbers below
    // need.
    state->SetWeight(1.0f, false);
    state->SetTime(0.5f);
    animation->Sample();
    EXPECT_FLOAT_EQ(2.0f, probe.speed);
    EXPECT_EQ(2, probe.count);
    EXPECT_FLOAT_EQ(2.0f, probe.offset.x);
    // Three fields changed in this sampling, yet the component was told once.
    EXPECT_EQ(1, probe.animatedNotes);
    // Nothing changed: no note.
    animation->Sample();
    EXPECT_EQ(1, probe.animatedNotes);
    state->SetTime(0.75f);
    // At 0.75 the curves give 3, so the fields change again and one more note follows.
    animation->Sample();
    EXPECT_FLOAT_EQ(3.0f, probe.speed);
    EXPECT_EQ(2, probe.animatedNotes);
}
}

// A component told of its animated values may destroy another target of the same sampling: the
// legacy component tells its targets once every value is written, so nothing is written into
// or told to the destroyed one, and the next sampling binds the survivor alone.
TEST_F(BindingCacheTests, ATargetDestroyedByAnotherTargetsNoteIsNeitherWrittenNorTold)
{
    GameObject& root = MakeObject("Root");
    AnimatedFieldsProbe& first = AddProbe(MakeObject("First", &root.GetTransform()));
    AnimatedFieldsProbe& second = AddProbe(MakeObject("Second", &root.GetTransform()));
    // Whichever is told first destroys the other.
    first.destroyWhenNoted = second.GetInstanceID();
    second.destroyWhenNoted = first.GetInstanceID();
    // Saved before sampling, because one of the two references will then point to a destroyed
    // object.
    const int32_t ids[] = {first.GetInstanceID(), second.GetInstanceID()};
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName("Pair");
    clip->SetLegacy(true);
    for (const char* path : {"First", "Second"})
        for (const char* attribute : {"m_Speed", "m_Count"})
        {
            FloatCurve curve;
            curve.path = EngineString(path);
            curve.attribute = EngineString(attribute);
            curve.classID.Set(TypeOf<AnimatedFieldsProbe>());
            // The curve is constant, so the test needs no particular time: 2 is written wherever
            // the state stands.
            const Keyframe keys[] = {Keyframe(0.0f, 2.0f), Keyframe(1.0f, 2.0f)};
            curve.curve.Assign(keys, keys + 2);
            clip->GetFloatCurves().push_back(curve);
        }
    clip->OnLoaded(4);
    Animation* animation = static_cast<Animation*>(AddComponent(root, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
    AnimationState* state = animation->GetState("Pair");
    ASSERT_NE(nullptr, state);
    state->SetEnabled(true);
    state->SetWeight(1.0f, false);
    animation->Sample();
    AnimatedFieldsProbe* survivor = nullptr;
    // Looks the probes up again by ID, so the destroyed one is not touched.
    for (const int32_t id : ids)
        if (auto* probe = dynamic_cast<AnimatedFieldsProbe*>(Object::IDToPointer(id)))
            survivor = probe;
    ASSERT_NE(nullptr, survivor);
    // Compares addresses only, to pick the ID of the other probe, which must no longer resolve.
    EXPECT_EQ(nullptr, Object::IDToPointer(survivor == &first ? ids[1] : ids[0]));
    EXPECT_FLOAT_EQ(2.0f, survivor->speed);
    EXPECT_EQ(2, survivor->count);
    EXPECT_EQ(1, survivor->animatedNotes);
    // Makes the next sampling find a change. Without it the fields would already hold 2 and no
    // second note would come.
    survivor->speed = 0.0f;
    animation->Sample();
    EXPECT_FLOAT_EQ(2.0f, survivor->speed);
    // The count was still 2, so the change in speed alone brought this note.
    EXPECT_EQ(2, survivor->animatedNotes);
}

// A target told of the values the update's last sampling of a stopping state wrote destroys the
// animation component itself: the update ends there, without touching the states it had.
TEST_F(BindingCacheTests, AComponentDestroyedByItsTargetsNoteEndsItsUpdate)
{
    GameObject& object = MakeObject("Probe");
    AnimatedFieldsProbe& probe = AddProbe(object);
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName("Once");
    clip->SetLegacy(true);
    FloatCurve curve;
    curve.attribute = EngineString("m_Speed");
    curve.classID.Set(TypeOf<AnimatedFieldsProbe>());
    // The ends differ, so a speed of 3 shows that the clip's end was sampled and not its start.
    const Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 3.0f)};
    curve.curve.Assign(keys, keys + 2);
    clip->GetFloatCurves().push_back(curve);
    clip->OnLoaded(4);
    Animation* animation = static_cast<Animation*>(AddComponent(object, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
    AnimationState* state = animation->GetState("Once");
    ASSERT_NE(nullptr, state);
    state->SetEnabled(true);
    state->SetWeight(1.0f, false);
    // Saved while the component exists. After the update below, its pointer and the state's must
    // not be used, and only the ID can tell that it is gone.
    const int32_t id = animation->GetInstanceID();
    probe.destroyWhenNoted = id;
    // Far past the clip's end: the state stops in this update and is sampled at its end.
    animation->UpdateAnimation(1000.0);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    // The value was written before the note that destroyed the component, so it stays in the
    // field.
    EXPECT_FLOAT_EQ(3.0f, probe.speed);
    EXPECT_EQ(1, probe.animatedNotes);
}

// The same through a graph's output: the target destroyed by the note of the one written before
// it is not told afterwards.
TEST_F(BindingCacheTests, AnOutputDoesNotTellATargetAnotherTargetsNoteDestroyed)
{
    // The fixture does not create the director manager, so the test does it before asking for a
    // graph and destroys it at the end.
    CreateDirectorManager();
    GameObject& root = MakeObject("Root");
    AnimatedFieldsProbe& first = AddProbe(MakeObject("First", &root.GetTransform()));
    AnimatedFieldsProbe& second = AddProbe(MakeObject("Second", &root.GetTransform()));
    first.destroyWhenNoted = second.GetInstanceID();
    second.destroyWhenNoted = first.GetInstanceID();
    const int32_t ids[] = {first.GetInstanceID(), second.GetInstanceID()};
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    for (const char* path : {"First", "Second"})
        for (const char* attribute : {"m_Speed", "m_Count"})
        {
            FloatCurve curve;
            curve.path = EngineString(path);
            curve.attribute = EngineString(attribute);
            curve.classID.Set(TypeOf<AnimatedFieldsProbe>());
            const Keyframe keys[] = {Keyframe(0.0f, 2.0f), Keyframe(1.0f, 2.0f)};
            curve.curve.Assign(keys, keys + 2);
            clip->GetFloatCurves().push_back(curve);
        }
    // The curves were pushed straight into the clip's list, so the clip is told afterwards that
    // its range is out of date.
    clip->MarkRangeStale();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* node = graph.CreatePlayable<AnimationClipPlayable>(clip);
    // The node gets an output before it is made the source of the graph's output.
    node->SetOutputCount(1);
    auto* output = graph.CreateOutput<AnimationPlayableOutput>("Pair");
    output->SetSourcePlayable(node);
    // The target is the parent object, and the curves' paths lead from it to the two children.
    output->SetTarget(&root);
    node->SetTime(0.5);
    output->EvaluateAndWrite();
    // Counted because the checks in the loop would also pass if both probes were gone. Exactly one
    // must remain.
    int alive = 0;
    for (const int32_t id : ids)
        if (auto* probe = dynamic_cast<AnimatedFieldsProbe*>(Object::IDToPointer(id)))
        {
            ++alive;
            EXPECT_FLOAT_EQ(2.0f, probe->speed);
            EXPECT_EQ(1, probe->animatedNotes);
        }
    EXPECT_EQ(1, alive);
    // The graph is destroyed while the manager that created it still exists.
    graph.Destroy();
    DestroyDirectorManager();
}

// A graph's output writes its clip's float curves into the component's fields and, like the
// legacy component, tells the component once for the run of writes to it, not once per curve.
TEST_F(BindingCacheTests, PlayableOutputsTellTheComponentOncePerRunOfWrites)
{
    CreateDirectorManager();
    GameObject& object = MakeObject("Probe");
    AnimatedFieldsProbe& probe = AddProbe(object);
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    for (const char* attribute : {"m_Speed", "m_Count", "m_Offset.x"})
    {
        FloatCurve curve;
        curve.attribute = EngineString(attribute);
        curve.classID.Set(TypeOf<AnimatedFieldsProbe>());
        // The same straight line as in the legacy test, so both ways of playing a clip must give
        // the same field values.
        Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 4.0f)};
        keys[0].outSlope = keys[1].inSlope = keys[0].inSlope = keys[1].outSlope = 4.0f;
        curve.curve.Assign(keys, keys + 2);
        clip->GetFloatCurves().push_back(curve);
    }
    clip->MarkRangeStale();
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    auto* node = graph.CreatePlayable<AnimationClipPlayable>(clip);
    node->SetOutputCount(1);
    auto* output = graph.CreateOutput<AnimationPlayableOutput>("Fields");
    output->SetSourcePlayable(node);
    output->SetTarget(&object);
    node->SetTime(0.5);
    output->EvaluateAndWrite();
    EXPECT_FLOAT_EQ(2.0f, probe.speed);
    EXPECT_EQ(2, probe.count);
    EXPECT_FLOAT_EQ(2.0f, probe.offset.x);
    // The baseline for the two checks that follow: no increase when the same time is evaluated
    // again, then one more after the time moves.
    const int first = probe.animatedNotes;
    // Nothing changed: no note.
    output->EvaluateAndWrite();
    EXPECT_EQ(first, probe.animatedNotes);
    node->SetTime(0.75);
    output->EvaluateAndWrite();
    EXPECT_FLOAT_EQ(3.0f, probe.speed);
    // Moving to 0.75 changes the three fields together, from 2 to 3, and adds a single note.
    EXPECT_EQ(first + 1, probe.animatedNotes);
    graph.Destroy();
    DestroyDirectorManager();
}
