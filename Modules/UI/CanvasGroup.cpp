#include "Modules/UI/CanvasGroup.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

namespace UI
{
IMPLEMENT_OBJECT_CLASS(CanvasGroup)
IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)

void CanvasGroup::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "UI";
    options.isSealed = true;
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
    if (alpha == m_Alpha)
        return;
    m_Alpha = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::GetGroupAlpha(Transform* from, Transform* stop, float inherited)
{
    float alpha = 1;
    for (Transform* t = from; t != nullptr && t != stop; t = t->GetParent())
    {
        CanvasGroup* group = t->GetGameObject().QueryComponent<CanvasGroup>();
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->m_Alpha;
        if (group->m_IgnoreParentGroups)
            return alpha;
    }
    return alpha * inherited;
}
}
