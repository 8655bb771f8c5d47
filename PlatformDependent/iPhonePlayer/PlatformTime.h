#pragma once

// Seconds since the first call (which answers exactly 0.0), on the platform's current clock:
// monotonic, and stepped by hand when a manual clock is installed.
double GetTimeSinceStartup();

// Forgets the origin, so the next call answers 0.0 again (tests that install a clock).
void ResetTimeSinceStartup();
