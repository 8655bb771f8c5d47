/*
 * Runs an AABB query on a world's broad phase and hands each proxy it finds to the caller's
 * callback, through a small forwarder that turns tree ids into fixture proxies.
 */
#include "Modules/Physics2D/ProxyQuery2D.h"

#include <box2d/b2_contact_manager.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>

namespace
{
struct ProxyForwarder
{
    const b2BroadPhase* broadPhase;
    b2QueryProxyCallback* callback;
    // Box2D keeps the b2FixtureProxy as the proxy's user data; a false from the callback is passed
    // on and ends the walk.
    bool QueryCallback(int32 proxyId) { return callback->ReportProxy(static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId))); }
};
}

void QueryProxyAABB(const b2World& world, b2QueryProxyCallback& callback, const b2AABB& aabb)
{
    // A box that is not finite would make the tree's walk meaningless.
    if (!std::isfinite(aabb.lowerBound.x) || !std::isfinite(aabb.lowerBound.y) || !std::isfinite(aabb.upperBound.x) || !std::isfinite(aabb.upperBound.y))
        return;
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    ProxyForwarder forwarder {&broadPhase, &callback};
    broadPhase.Query(&forwarder, aabb);
}
