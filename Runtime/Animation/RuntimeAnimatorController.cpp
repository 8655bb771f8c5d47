/*
 * Maintains the links of an abstract controller asset in both directions: `m_Users` holds those
 * who are told when it goes away, and `m_ClipLinks` ties it to the user lists of its clips.
 * Destruction notifies first and then drops both.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions.h"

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
    m_ClipLinks.Clear();
    m_Users.Clear();
}

void RuntimeAnimatorController::PreDestroyCleanup()
{
    // Must precede the `Clear` calls, since an emptied `m_Users` would leave the message without
    // receivers.
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    m_ClipLinks.Clear();
    m_Users.Clear();
    Super::PreDestroyCleanup();
}

// Rebuilds the links from scratch, so a repeated call leaves none to clips that are no longer
// listed. References that resolve to null are skipped.
void RuntimeAnimatorController::RegisterClipUsers()
{
    const AnimationClipVector clips = GetAnimationClips();
    m_ClipLinks.Clear();
    m_ClipLinks.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference)
            m_ClipLinks.AddUser(clip->GetUsers());
}
