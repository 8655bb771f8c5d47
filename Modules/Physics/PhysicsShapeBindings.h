#pragma once

// Collider shape properties and ray casts with their hit, for scripts.
void RegisterPhysicsShapeInternalCalls();
