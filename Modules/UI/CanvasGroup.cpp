/*
 * Tells a subtree when its group may have changed and works out the combined alpha on request.
 * Loading, alpha changes and the parent and children messages all end in Notify, which sends
 * kOnCanvasGroupChanged down from the group's object. The message carries no alpha: GetGroupAlpha
 * computes the product afresh by walking up the parents, so no group stores a combined value.
 */
#include "Modules/UI/CanvasGroup.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

MessageIdentifier kOnCanvasGroupChanged("OnCanvasGroupChanged", MessageIdentifier::kSendToScripts);

namespace UI
{
namespace
{
void ListSubtree(Transform& transform, std::vector<int32_t>& objects)
{
    // Added before its children are visited, so each parent precedes its descendants in the list.
    objects.push_back(transform.GetGameObject().GetInstanceID());
    for (int i = 0; i < transform.GetChildCount(); ++i)
        ListSubtree(transform.GetChild(i), objects);
}

void GroupMoved(Object* receiver, int, MessageData&)
{
    // The cast holds because RegisterMessages registers this handler for CanvasGroup only.
    CanvasGroup& group = *static_cast<CanvasGroup*>(receiver);
    if (group.GetEnabled())
        group.Notify();
}
}

void SendToSubtree(Transform& root, const MessageIdentifier& message)
{
    // Listed first and looked up again one by one: a receiver may destroy what is still to come.
    std::vector<int32_t> objects;
    ListSubtree(root, objects);
    for (const int32_t id : objects)
        if (GameObject* object = dynamic_cast<GameObject*>(Object::IDToPointer(id)))
            object->SendMessage(message);
}

void CanvasGroup::RegisterMessages()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<CanvasGroup>(), kOnTransformParentChanged, &GroupMoved, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<CanvasGroup>(), kOnTransformChildrenChanged, &GroupMoved, nullptr);
}

void CanvasGroup::Notify()
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    SendToSubtree(GetGameObject().GetTransform(), kOnCanvasGroupChanged);
}

void CanvasGroup::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Silent only when both bits of 0x5 are set: mode 0x4 still notifies, 0x5 and 0x7 do not.
    if ((mode & 0x5) != 0x5)
        Notify();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = std::clamp(m_Alpha, 0.0f, 1.0f);
}

IMPLEMENT_OBJECT_CLASS(CanvasGroup)
IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)

void CanvasGroup::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "UI";
    options.isSealed = true;
    options.initializeClass = &CanvasGroup::RegisterMessages;
    RegisterObjectClass<CanvasGroup>(225, "CanvasGroup", options);
}

CanvasGroup::CanvasGroup(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Alpha(1)
    , m_Interactable(true)
    , m_BlocksRaycasts(true)
    , m_IgnoreParentGroups(false)
{
}

template<class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
}

void CanvasGroup::SetAlpha(float alpha)
{
    // NaN passes a clamp and would reach every child's vertex colours.
    if (std::isnan(alpha))
        return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Compared after clamping, so 1.5 on a group already at 1 is no change and sends nothing.
    if (alpha == m_Alpha)
        return;
    // Stored for a disabled group too; the message is then left to AddToManager.
    m_Alpha = alpha;
    if (GetEnabled())
        Notify();
}

float CanvasGroup::GetGroupAlpha(Transform* from, Transform* stop, float inherited)
{
    float alpha = 1;
    for (Transform* t = from; t != nullptr && t != stop; t = t->GetParent())
    {
        CanvasGroup* group = t->GetGameObject().QueryComponent<CanvasGroup>();
        // A disabled group is passed over before its cut-off flag is read, so the walk goes on
        // above it.
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->m_Alpha;
        // Leaves `inherited` out: with alphas 0.25 and then 0.5 going up and 0.5 inherited, the
        // result is 0.0625, but 0.25 if the first group ignores its parents.
        if (group->m_IgnoreParentGroups)
            return alpha;
    }
    return alpha * inherited;
}
}
