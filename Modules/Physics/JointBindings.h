#pragma once

// Registers the internal calls of the configurable joint and the remaining joint properties.
void RegisterJointInternalCalls();
