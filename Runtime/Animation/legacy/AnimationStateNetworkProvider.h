#pragma once

// Installs the animation module's provider of legacy animation states for network views, and
// takes it away at the module's clean-up.
void InstallAnimationStateNetworkProvider();
void RemoveAnimationStateNetworkProvider();
