#pragma once

// The Game Center module at engine initialization: the internal calls, the kit's class names
// and the per-frame delivery in player-loop slot 110. The clean-up clears the slot and
// forgets the module's state.
void InitializeGameCenterModule(void (*setPlayerFocus)(bool focused));
void CleanupGameCenterModule();
