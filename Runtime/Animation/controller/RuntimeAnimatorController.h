#pragma once

#include "Runtime/BaseClasses/DependentList.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

class AnimationClip;
class AnimatorControllerPlayable;
class NuboBehaviour;
struct MessageIdentifier;
struct AnimationSetBindings;
struct StateMachineBehaviourVectorDescription;

namespace vuzuriz::animation
{
struct ControllerConstant;
}

using AnimationClipVector = dynamic_array<PPtr<AnimationClip>>;

extern MessageIdentifier kOnDidModifyAnimatorController;
extern MessageIdentifier kOnDidModifyOverrideClip;
extern MessageIdentifier kOnDidModifyMotion;
extern MessageIdentifier kOnDidDeleteMotion;

// The base of every controller asset. Animators using a controller link into its user list
// and hear "OnDidModifyAnimatorController"; the controller links itself to each of its clips.
class RuntimeAnimatorController : public NamedObject
{
    DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    void PreDestroyCleanup() override;

    virtual vuzuriz::animation::ControllerConstant* GetAsset() = 0;
    virtual AnimationSetBindings* GetAnimationSetBindings() = 0;
    virtual AnimationClipVector& GetAnimationClipsRef() = 0;
    virtual EngineString StringFromID(uint32_t id) const = 0;
    virtual dynamic_array<PPtr<NuboBehaviour>>& GetBehaviours() = 0;
    virtual StateMachineBehaviourVectorDescription& GetBehaviourDescription() = 0;
    virtual bool IsMultiThreaded() const = 0;
    virtual void* GetOverrideSource() { return nullptr; }
    // Links the controller with every existing clip of its clip list, once each.
    virtual void RegisterClipUsers();
    virtual AnimationClipVector GetAnimationClips() const = 0;

    void NotifyObjectUsers(const MessageIdentifier& message) { m_Users.SendMessage(message); }
    DependentList& GetUsers() { return m_Users; }
    DependentList& GetClipLinks() { return m_ClipLinks; }

    // The controller nodes built over this controller's data, of any graph: before the data
    // goes each lets go of it (and answers as for a controller without data), so that none
    // reads it after.
    void AddPlayingNode(AnimatorControllerPlayable& node);
    void RemovePlayingNode(AnimatorControllerPlayable& node);

protected:
    void ReleasePlayingNodes();

private:
    DependentList m_Users;
    DependentList m_ClipLinks;
    std::vector<AnimatorControllerPlayable*> m_PlayingNodes;
};

// Only the name is stored; defined here so that derived controllers in other files see it.
template<class TransferFunction>
void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
