#pragma once

// Marks a static variable that never holds a script object and that threads not attached to the
// script runtime write while it runs (allocator records, render-thread and mixer state). Such
// variables go to a section of their own, which neither the collector nor the script runtime's
// liveness walk reads: reading them from the main thread while their owner writes would race,
// and only keeps garbage alive. The variable must not be const (a section holds one kind).
#define PLAT_UNSCANNED_STATIC __attribute__((section("plat_unscanned")))
