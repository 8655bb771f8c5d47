/*
 * Finds the overlay presenter on the level flow manager's object and keeps it until it is no
 * longer alive.
 */
#include "Scripts/Game/flow/PresenterHost.h"

#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/screens/OverlayPresenter.h"

namespace Cobblecart
{
OverlayPresenter* PresenterHost::get_Presenter()
{
    if (IsAlive(s_Presenter))
        return s_Presenter;
    // Drops the dead presenter first, so a failed search returns null instead of it.
    s_Presenter = nullptr;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (IsAlive(flow))
        s_Presenter = GetComponentOf<OverlayPresenter>(flow->get_gameObject());
    return s_Presenter;
}
}
