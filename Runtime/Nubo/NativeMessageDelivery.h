#pragma once

// The player-loop step that delivers the native plugins' queued messages, once per frame after
// the scripts' updates: each goes, as a script string, to the named method of the script
// components of the active game object found by name or path. Undeliverable messages are
// reported on the console and dropped. Main thread.
void DeliverNativeSendMessages();
