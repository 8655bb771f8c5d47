#pragma once

#include "Runtime/Animation/controller/RuntimeAnimatorController.h"
#include "Runtime/Animation/VuzurizMemory.h"

#include <map>
#include <memory>

class NuboBehaviour;

struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;

    static const char* GetTypeString() { return "StateKey"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

// Which state-machine behaviours belong to which state: a run of behaviour indices per state.
struct StateMachineBehaviourVectorDescription
{
    struct Entry
    {
        StateKey first;
        StateRange second;
        static const char* GetTypeString() { return "pair"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(first, "first");
            transfer.Transfer(second, "second");
        }
    };
    struct Ranges
    {
        dynamic_array<Entry> entries {kMemAnimation};
        static const char* GetTypeString() { return "map"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    Ranges m_StateMachineBehaviourRanges;
    // Not brace-initialised: a label in braces would be the array's one element.
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices = dynamic_array<uint32_t>(kMemAnimation);

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The asset an Animator plays: a compiled controller constant in its own chained allocator,
// the table that turns the constant's name hashes back into text, the clips its blend trees
// index and the state-machine behaviours of its states. A constant that does not hold
// together is refused when it is read, with an error naming the fault.
class AnimatorController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController)
    DECLARE_OBJECT_SERIALIZE()
public:
    AnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorController() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void CheckConsistency() override {}

    vuzuriz::animation::ControllerConstant* GetAsset() override { return m_Controller; }
    // Built from the clip list on load, or when first asked for; rebuilt after a clip changed.
    AnimationSetBindings* GetAnimationSetBindings() override;
    AnimationClipVector& GetAnimationClipsRef() override { return m_AnimationClips; }
    EngineString StringFromID(uint32_t id) const override;
    dynamic_array<PPtr<NuboBehaviour>>& GetBehaviours() override { return m_StateMachineBehaviours; }
    StateMachineBehaviourVectorDescription& GetBehaviourDescription() override { return m_StateMachineBehaviourVectorDescription; }
    bool IsMultiThreaded() const override { return m_MultiThreadedStateMachine; }
    AnimationClipVector GetAnimationClips() const override;

    // Takes a constant built in this controller's allocator (the data tool and tests).
    void SetController(vuzuriz::animation::ControllerConstant* constant, uint32_t size) { m_Controller = constant, m_ControllerSize = size; }
    vuzuriz::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void AddString(uint32_t id, const char* text) { m_TOS.emplace(id, EngineString(text)); }
    void SetMultiThreadedStateMachine(bool value) { m_MultiThreadedStateMachine = value; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    size_t GetStringCount() const { return m_TOS.size(); }

    // Its users let go of it first.
    void DropAnimationSet();

private:
    void RefuseDamagedController(const char* reason);

    AnimationClipVector m_AnimationClips;
    bool m_ClipFlag;
    vuzuriz::memory::ChainedAllocator m_Allocator;
    vuzuriz::animation::ControllerConstant* m_Controller;
    uint32_t m_ControllerSize;
    // The set of the controller's clips, one block from its own allocator (the chained one
    // frees nothing, and the set is built again whenever a clip changes).
    vuzuriz::memory::VuzurizAllocator m_AnimationSetAllocator;
    AnimationSetBindings* m_AnimationSet;
    std::map<uint32_t, EngineString> m_TOS;
    bool m_MultiThreadedStateMachine;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<PPtr<NuboBehaviour>> m_StateMachineBehaviours;
};
