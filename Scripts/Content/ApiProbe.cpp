/*
 * Calls parts of the script API from a component and notes the results in one journal shared by
 * all probes. Start makes the plane test and subscribes to player connections, and the other
 * methods are callbacks that count their calls. The class definitions at the end register the
 * probe types and their attributes with the script runtime.
 */
#include "Scripts/Content/ApiProbe.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/math/Plane.h"
#include "Scripts/Engine/PlayerConnection.h"
#include "Scripts/Engine/Transform.h"

namespace Garage
{
ApiJournal& GetApiJournal()
{
    static ApiJournal journal;
    return journal;
}

void ApiProbe::Start()
{
    using namespace ZizavEngine;
    ApiJournal& journal = GetApiJournal();
    ++journal.starts;
    // The ground's top face, y = -0.5, from a normal that is not of unit length.
    Plane ground {};
    ground.Ctor(Vector3 {0, 3, 0}, Vector3 {0, -0.5f, 0});
    Ray down {};
    down.m_Origin = get_transform()->get_position();
    down.m_Direction = Vector3 {0, -1, 0};
    // The ray points straight down, so from a height of 2 the distance to the plane is 2.5.
    journal.planeHit = ground.Raycast(down, &journal.planeEnter) ? 1 : 0;

    auto* connection = Networking::PlayerConnection::PlayerConnection::get_instance();
    connection->m_PlayerEditorConnectionEvents->connectionEvent->AddListener(Events::ZizavAction<std::int32_t>::Bind<&ApiProbe::OnPeerConnected>(this));
}

void ApiProbe::OnPeerConnected(std::int32_t playerId)
{
    ApiJournal& journal = GetApiJournal();
    ++journal.peersHeard;
    journal.lastPeer = playerId;
}

void ApiProbe::OnCullingStateChanged(ZizavEngine::CullingGroupEvent event)
{
    ApiJournal& journal = GetApiJournal();
    ++journal.cullingEvents;
    journal.lastCullingIndex = event.m_Index;
    journal.lastCullingState = event.m_ThisState;
    // Index 3 with this state bit set adds 8 to the mask. The limit of 31 keeps the shift out of
    // the int's sign bit, and bits are only added here, so a sphere stays marked after it is
    // hidden.
    if ((event.m_ThisState & 0x80) != 0 && event.m_Index < 31)
        journal.visibleSpheres |= 1 << event.m_Index;
}

// Ignores both mode arguments and answers one more than it was given: 10 by 20 becomes 11 by 21.
ZizavEngine::CSSLayout::CSSSize ApiProbe::Measure(System::IntPtr, float width, std::int32_t, float height, std::int32_t)
{
    ++GetApiJournal().measures;
    return ZizavEngine::CSSLayout::CSSSize {width + 1, height + 1};
}

namespace
{
// Handed to the class definition as a function, because building the attribute needs the runtime's
// domain and ProbeBulb's class.
System::Object* RequiresBulb()
{
    plat::do2rur::Class* bulb = ProbeBulb::StaticClass();
    return plat::do2rur::New<ZizavEngine::RequiredComponentsAttribute>(static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &bulb->type)));
}
}
}

DO2RUR_DEFINE(Garage::ApiProbe, "Garage.dll", "Garage", "ApiProbe")
DO2RUR_DEFINE(Garage::ProbeBulb, "Garage.dll", "Garage", "ProbeBulb")
DO2RUR_DEFINE(Garage::ProbeLamp, "Garage.dll", "Garage", "ProbeLamp",
    .attribute<ZizavEngine::RequiredComponentsAttribute>(&Garage::RequiresBulb).attribute<ZizavEngine::DisallowMultipleInclusionAttribute>())
