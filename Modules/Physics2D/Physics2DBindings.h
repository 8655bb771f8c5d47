#pragma once

// Registers the 2D physics internal calls: the queries and the polygon path of the module, and
// the members of the 2D components and of Physics2D that the script API forwards.
void RegisterPhysics2DInternalCalls();
