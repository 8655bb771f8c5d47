#include "Scripts/Game/ui/RealTimeSpinner.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <cmath>

namespace Cobblecart
{
void LinkLine::Awake()
{
    line = AddComponentTo<ZizavEngine::LineRenderer>(get_gameObject());
}

void LinkLine::Start()
{
    if (!IsAlive(line))
        return;
    line->set_sharedMaterial(lineMaterial);
    line->set_positionCount(2);
    line->set_startWidth(kWidth);
    line->set_endWidth(kWidth);
    const ZizavEngine::Color black {0.0f, 0.0f, 0.0f, 1.0f};
    line->set_startColor(black);
    line->set_endColor(black);
}

void LinkLine::OnEnable()
{
    if (IsAlive(line))
        line->set_enabled(true);
}

void LinkLine::OnDisable()
{
    if (IsAlive(line))
        line->set_enabled(false);
}

void LinkLine::OnDestroy()
{
    if (IsAlive(line))
        ZizavEngine::Object::Destroy(line);
    line = nullptr;
}

void LinkLine::Update()
{
    // Without its other end the line stays where it was.
    if (!IsAlive(line) || !IsAlive(otherEnd))
        return;
    line->SetPosition(0, get_transform()->TransformPoint(localPointA));
    line->SetPosition(1, otherEnd->TransformPoint(localPointB));
}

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

DO2RUR_DEFINE(Cobblecart::LinkLine, "Cobblecart.dll", "Cobblecart", "LinkLine")
DO2RUR_DEFINE(Cobblecart::RealTimeSpinner, "Cobblecart.dll", "Cobblecart", "RealTimeSpinner")
DO2RUR_DEFINE(Cobblecart::PairSwitch, "Cobblecart.dll", "Cobblecart", "PairSwitch")
