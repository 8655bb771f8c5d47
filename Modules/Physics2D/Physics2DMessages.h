#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"

// The script messages of 2D physics: collisions carry a "Collision2D", triggers the other
// collider, a joint break the joint.
extern MessageIdentifier kEnterContact2D;
extern MessageIdentifier kExitContact2D;
extern MessageIdentifier kStayContact2D;
extern MessageIdentifier kEnterTrigger2D;
extern MessageIdentifier kExitTrigger2D;
extern MessageIdentifier kStayTrigger2D;
extern MessageIdentifier kJointBreak2D;
