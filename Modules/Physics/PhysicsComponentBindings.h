#pragma once

// Registers the internal calls of the rigid-body poses and settings, of the collider
// properties and of the capsule and sphere shapes not registered with the first bindings.
void RegisterPhysicsComponentInternalCalls();
