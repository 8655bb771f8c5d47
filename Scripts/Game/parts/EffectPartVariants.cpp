#include "Scripts/Game/parts/EffectPartVariants.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/effects/CurveEffect.h"

namespace Cobblecart
{
void ToggleEffectPartVariant::Start()
{
    if (!IsAlive(onObject) || !IsAlive(offObject))
        return;
    onObject->SetActive(isOn);
    offObject->SetActive(!isOn);
    // The toggle found its own area effect on waking; a variant without one is a fault of its
    // prefab.
    CurveEffect* own = get_Effect();
    if (own == nullptr)
        plat::do2rur::RaiseNullReference();
    own->SetActive(isOn);
}

void ToggleEffectPartVariant::OnActivated()
{
    isOn = true;
    if (IsAlive(onObject))
        onObject->SetActive(true);
    if (IsAlive(offObject))
        offObject->SetActive(false);
    CurveEffect* own = get_Effect();
    if (own == nullptr)
        plat::do2rur::RaiseNullReference();
    own->SetActive(true);
    BasePart::OnActivated();
}
}
