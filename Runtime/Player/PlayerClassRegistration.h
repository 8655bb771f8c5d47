#pragma once

// Connects the engine's class registration list to the classes this player has: installs the
// scripting seam's per-class registration, registers every listed class that exists here
// (names without a class are skipped; classes already registered are left as they are),
// numbers the types and fills the global manager table's expected classes. Once the types are
// numbered only the manager table is filled again, so a second call changes nothing.
void RegisterPlayerClasses();
