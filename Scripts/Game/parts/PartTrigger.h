#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class Collider;
}

// A level object the running machine sets off by touching it with a part that travels with the
// machine's wanted part (its core, else the type its settings name): the touch counts when a part
// of the toucher's connected piece lies near the wanted part, and the trigger then reacts with
// that part. A second reaction answers the level's call to put its objects back (level event 1).
namespace Cobblecart
{
class BasePart;
class ContraptionController;
struct LevelEvent;

class PartTrigger : public CachedBehaviour
{
    DO2RUR_CLASS(PartTrigger, CachedBehaviour)
public:
    // Looked for when the machine has no core; 0 looks for nothing more.
    DO2RUR_FIELD(Public, std::int32_t, partType)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnTriggerEnter(ZizavEngine::Collider* other) { CheckTouch(other); }
    DO2RUR_METHOD(OnTriggerEnter)

    // The whole rule for one touching collider; kinds with a rule of their own override it.
    virtual void CheckTouch(ZizavEngine::Collider* other);
    // The part on the collider's object or its nearest ancestor with one, or null.
    static BasePart* TouchingPart(ZizavEngine::Collider* other);
    // This object carries the trigger tag and the other object the tag it ignores.
    bool IsIgnoredContact(ZizavEngine::Collider* other);
    // The machine's part the trigger waits for, or null.
    virtual BasePart* FindWantedPart(ContraptionController* machine);
    // The touch counted, with the machine's part found (first) and the part that touched.
    virtual void OnPartReached(BasePart*, BasePart*) {}
    // The level puts its objects back for a new attempt.
    virtual void OnLevelReset() {}
    DO2RUR_END

private:
    static void HandleLevelEvent(System::Object* target, const LevelEvent& event);
};

// The trigger that waits for the machine's effect toggle alone.
class PartTriggerSingle : public PartTrigger
{
    DO2RUR_CLASS(PartTriggerSingle, PartTrigger)
public:
    BasePart* FindWantedPart(ContraptionController* machine) override;
    DO2RUR_END
};
}
