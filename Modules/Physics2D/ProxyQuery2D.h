#pragma once

#include <box2d/b2_collision.h>

class b2World;
struct b2FixtureProxy;

// The broad-phase variant of Box2D's AABB query: reports each proxy (fattened box, fixture and
// child) whose box overlaps, instead of each fixture. Kept beside the packaged library, whose
// broad phase is open to read.
class b2QueryProxyCallback
{
public:
    virtual ~b2QueryProxyCallback() = default;
    // False stops the query.
    virtual bool ReportProxy(b2FixtureProxy* proxy) = 0;
};

void QueryProxyAABB(const b2World& world, b2QueryProxyCallback& callback, const b2AABB& aabb);
