#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// The data of "OnAnimatorMoveBuiltin": the animator's root motion of the frame in world space;
// a rigid body that takes it over sets `handled`.
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf rotation;
    float gravityWeight = 0;
    uint8_t handled = 0;
};

// The script messages that the animation, particle and physics code send.
extern MessageIdentifier kAnimatorMove;
extern MessageIdentifier kAnimatorMoveBuiltin;
extern MessageIdentifier kAnimatorIK;
extern MessageIdentifier kParticleCollisionEvent;
extern MessageIdentifier kParticleTriggerEvent;
extern MessageIdentifier kParticleSystemStopped;
extern MessageIdentifier kEnterTrigger;
extern MessageIdentifier kExitTrigger;
extern MessageIdentifier kStayTrigger;
extern MessageIdentifier kEnterContact;
extern MessageIdentifier kExitContact;
extern MessageIdentifier kStayContact;
extern MessageIdentifier kJointBreak;
extern MessageIdentifier kDidVelocityChange;
// Sent to a character controller's object for each collider its move hit.
extern MessageIdentifier kControllerColliderHit;
// Grid, terrain and tilemap changes; nothing here sends them.
extern MessageIdentifier kGridDimensionsChanged;
extern MessageIdentifier kTerrainChanged;
extern MessageIdentifier kTilemapChanged;
extern MessageIdentifier kTilemapTilePreChange;
extern MessageIdentifier kTilemapTileChanged;
