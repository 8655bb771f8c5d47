#pragma once

// Registers the internal calls of the script side of 3D physics and of its joints.
void RegisterPhysicsInternalCalls();
