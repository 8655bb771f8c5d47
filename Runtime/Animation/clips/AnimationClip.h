#pragma once

#include "Runtime/Animation/clips/AnimationClipCurves.h"
#include "Runtime/Animation/VuzurizMemory.h"
#include "Runtime/BaseClasses/DependentList.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/LinkedList.h"

#include <utility>
#include <vector>

class AnimationState;
struct AnimatorClipInfo;
namespace vuzuriz::animation
{
struct ClipMuscleConstant;
}
struct AnimatorStateInfo;

// The common base of clips and other motions. Controllers and animation components that use
// a motion link into its user list.
class Motion : public NamedObject
{
    DECLARE_OBJECT_CLASS(Motion, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    Motion(MemLabelId label, ObjectCreationMode mode);
    ~Motion() override;

    void PreDestroyCleanup() override;
    DependentList& GetUsers() { return m_Users; }
    void NotifyObjectUsers(const MessageIdentifier& message) { m_Users.SendMessage(message); }
    void NotifyObjectUsers(const MessageIdentifier& message, const MessageData& data) { m_Users.SendMessage(message, data); }

    // What controllers and blend trees ask of a motion.
    virtual float QueryDuration() = 0;
    virtual float QueryAverageAngularSpeed() = 0;
    virtual Vector3f QueryAverageSpeed() = 0;
    virtual float QueryApparentSpeed() = 0;
    virtual bool QueryHumanMotion() = 0;
    virtual bool QueryLooping() = 0;
    virtual bool QueryLegacy() const = 0;

private:
    DependentList m_Users;
};

// A binding as clips store it: 28 bytes on disk.
template<>
struct SerializeTraits<GenericBinding>
{
    static const char* GetTypeString() { return "GenericBinding"; }
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(GenericBinding& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.path, "path");
        transfer.Transfer(data.attribute, "attribute");
        PPtr<Object> script = PPtr<Object>::FromInstanceID(data.script);
        transfer.Transfer(script, "script");
        data.script = script.GetInstanceID();
        if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        {
            if (transfer.FileVersionAtMost(1))
                TransferOldClass(data.classID, transfer);
            else
                transfer.Transfer(data.classID, "typeID");
        }
        else
            transfer.Transfer(data.classID, "typeID");
        transfer.Transfer(data.customType, "customType");
        uint8_t isPPtrCurve = data.isPPtrCurve ? 1 : 0;
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
        data.isPPtrCurve = isPPtrCurve != 0;
        transfer.Align();
    }
    // The first form named the class by a class record, "classID"; its class ID is kept
    // whether or not the class is registered. No such field keeps the value.
    template<class TransferFunction>
    static void TransferOldClass(int32_t& classID, TransferFunction& transfer)
    {
        bool (*converter)(void*, TransferFunction&) = nullptr;
        const int result = transfer.BeginTransfer("classID", "Type*", &converter);
        if (result == TransferFunction::kFieldAbsent)
            return;
        if (result > 0)
            transfer.ReadValue(&classID, sizeof(classID));
        else if (converter != nullptr)
        {
            ClipClassReference type;
            const RuntimeTypeInfo* stored = nullptr;
            converter(&stored, transfer);
            type.Set(stored);
            classID = type.classID;
        }
        transfer.EndTransfer();
    }
};

struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings;
    dynamic_array<PPtr<Object>> pptrCurveMapping;

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Align();
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
        transfer.Align();
    }
};

struct AnimationEvent
{
    float time = 0.0f;
    EngineString functionName;
    EngineString data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // Set only while the event is delivered.
    AnimationState* stateSender = nullptr;
    const AnimatorStateInfo* animatorStateInfo = nullptr;
    const AnimatorClipInfo* animatorClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Align();
        transfer.Transfer(data, "data");
        transfer.Align();
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter", kHideInEditorMetaFlag);
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// Sent to a clip's users when its events change.
extern MessageIdentifier kOnDidChangeMotionEvents;

// One piece of animation: keyframe curves for transforms, float properties and object
// references, and the animation events that fire while it plays. Rotation curves are kept
// compressed on disk when the clip is marked so; in memory they are always plain curves.
class AnimationClip : public Motion
{
    DECLARE_OBJECT_CLASS(AnimationClip, Motion)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The legacy states playing the clip, linked through their clip user nodes.
    using LegacyUsers = List<AnimationState>;
    // Called with (clip or null, its legacy users) when a clip loads, changes or goes away.
    using ClipChangedHook = void (*)(AnimationClip* clip, LegacyUsers& users);
    static void SetClipChangedHook(ClipChangedHook hook);

    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void SetName(const char* name) override;

    // The clip's time range over its curves and events; (0, 1) for an empty clip.
    std::pair<float, float> ComputeRange();
    float ClipLength() { return ComputeRange().second; }
    void InsertEvent(const AnimationEvent& event);
    void ClearAllCurves();
    float QueryDuration() override;
    float QueryAverageAngularSpeed() override;
    Vector3f QueryAverageSpeed() override;
    float QueryApparentSpeed() override;
    bool QueryHumanMotion() override;
    bool QueryLooping() override;
    bool QueryLegacy() const override { return m_Legacy; }
    // The clips this motion plays: the clip's own instance ID.
    virtual std::vector<int32_t> CollectClips() const { return {GetInstanceID()}; }

    // The compiled constant the clip was stored with; a read clip always holds one, with a
    // stored size of 0 when its file had none.
    bool HasMuscleConstant() const { return m_MuscleClip != nullptr && m_MuscleClipSize != 0; }
    const vuzuriz::animation::ClipMuscleConstant* MuscleConstant() const { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    // Replaces the constant by a copy of `constant` in the clip's own blob memory.
    void SetMuscleConstant(const vuzuriz::animation::ClipMuscleConstant& constant);
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    // Drops the constant and the binding constant's arrays.
    void ReleaseCompiledData();

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }

    dynamic_array<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    dynamic_array<Vector3Curve>& GetEulerCurves() { return m_EulerCurves; }
    dynamic_array<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    dynamic_array<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    dynamic_array<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    dynamic_array<PPtrCurve>& GetPPtrCurves() { return m_PPtrCurves; }
    const dynamic_array<AnimationEvent>& GetEvents() const { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    LegacyUsers& GetLegacyUsers() { return legacyUsers; }
    // A marker for the range's recomputation, after curves were edited in place.
    void MarkRangeStale();

private:
    void NotifyChanged();
    // Loaded constants may name stored positions they do not hold; readers index without checks.
    void RepairMuscleConstant();
    // The steps of Transfer: the rotation curves (plain, or compressed on a compressed clip) and
    // the muscle clip in the clip's own allocator.
    template<class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);

    LegacyUsers legacyUsers;
    float m_SampleRate;
    bool m_Compressed;
    bool m_UseHighQualityCurve;
    int32_t m_WrapMode;
    dynamic_array<QuaternionCurve> m_RotationCurves;
    dynamic_array<Vector3Curve> m_EulerCurves;
    dynamic_array<Vector3Curve> m_PositionCurves;
    dynamic_array<Vector3Curve> m_ScaleCurves;
    dynamic_array<FloatCurve> m_FloatCurves;
    dynamic_array<PPtrCurve> m_PPtrCurves;
    dynamic_array<AnimationEvent> m_Events;
    bool m_Legacy;
    uint32_t m_MuscleClipSize;
    vuzuriz::memory::ChainedAllocator clipAllocator;
    vuzuriz::animation::ClipMuscleConstant* m_MuscleClip;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> cachedRange;
    AABB m_Bounds;
};
