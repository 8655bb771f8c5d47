#include "Scripts/Game/ui/RealTimeSpinner.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <cmath>

namespace Cobblecart
{
void RealTimeSpinner::Update()
{
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    const float elapsed = now - lastRealTime;
    lastRealTime = now;
    // About the view axis towards the viewer (0, 0, -1), in the object's own space.
    const float half = elapsed * degreesPerSecond * ZizavEngine::Mathf::Deg2Rad * 0.5f;
    const ZizavEngine::Quaternion turn {0.0f, 0.0f, -std::sin(half), std::cos(half)};
    ZizavEngine::Transform* own = get_transform();
    own->set_localRotation(own->get_localRotation() * turn);
}

void PairSwitch::Init(std::int32_t value)
{
    state = value;
    SetState(value);
}

void PairSwitch::SetState(std::int32_t value)
{
    if (value != 0 && value != 1 && value != 2)
        return;
    const bool first = value != 1;
    if (IsAlive(firstObject))
        firstObject->SetActive(first);
    if (IsAlive(secondObject))
        secondObject->SetActive(!first);
}
}

DO2RUR_DEFINE(Cobblecart::RealTimeSpinner, "Cobblecart.dll", "Cobblecart", "RealTimeSpinner")
DO2RUR_DEFINE(Cobblecart::PairSwitch, "Cobblecart.dll", "Cobblecart", "PairSwitch")
