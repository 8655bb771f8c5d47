#include "Runtime/Animation/controller/RuntimeAnimatorController.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(RuntimeAnimatorController)
IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)

MessageIdentifier kOnDidModifyAnimatorController("OnDidModifyAnimatorController", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyOverrideClip("OnDidModifyOverrideClip", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyMotion("OnDidModifyMotion", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidDeleteMotion("OnDidDeleteMotion", MessageIdentifier::kNoOptions);

void RuntimeAnimatorController::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    RegisterObjectClass<RuntimeAnimatorController>(93, "RuntimeAnimatorController", options);
}

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Users(this)
    , m_ClipLinks(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    ReleasePlayingNodes();
    m_ClipLinks.Clear();
    m_Users.Clear();
}

void RuntimeAnimatorController::AddPlayingNode(AnimatorControllerPlayable& node)
{
    if (std::find(m_PlayingNodes.begin(), m_PlayingNodes.end(), &node) == m_PlayingNodes.end())
        m_PlayingNodes.push_back(&node);
}

void RuntimeAnimatorController::RemovePlayingNode(AnimatorControllerPlayable& node)
{
    const auto found = std::find(m_PlayingNodes.begin(), m_PlayingNodes.end(), &node);
    if (found != m_PlayingNodes.end())
        m_PlayingNodes.erase(found);
}

void RuntimeAnimatorController::ReleasePlayingNodes()
{
    // Each node forgets us first, so that it does not come back to a list being emptied.
    const std::vector<AnimatorControllerPlayable*> nodes = std::move(m_PlayingNodes);
    m_PlayingNodes.clear();
    for (AnimatorControllerPlayable* node : nodes)
        node->ReleaseControllerData();
}

void RuntimeAnimatorController::PreDestroyCleanup()
{
    ReleasePlayingNodes();
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    m_ClipLinks.Clear();
    m_Users.Clear();
    Super::PreDestroyCleanup();
}

void RuntimeAnimatorController::RegisterClipUsers()
{
    const AnimationClipVector clips = GetAnimationClips();
    m_ClipLinks.Clear();
    m_ClipLinks.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference)
            m_ClipLinks.AddUser(clip->GetUsers());
}
