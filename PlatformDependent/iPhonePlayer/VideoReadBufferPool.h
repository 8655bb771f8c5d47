#pragma once

#include <cstddef>
#include <cstdint>

// Process-wide read buffers for clips streamed from the player's data: power-of-two size
// classes from 128 KiB to 16 MiB, reused most recent first; idle buffers are freed by age on
// a one-second timer that runs while any buffer is pooled.
namespace VideoReadBufferPool
{
constexpr int kClassCount = 8;
constexpr int kSmallestClassShift = 17;

// The size class of a byte count: max(ceil(log2 n) - 17, 0); kClassCount and above do not fit.
int SizeClassOf(size_t bytes);
size_t ClassSize(int sizeClass);

// A buffer of at least the byte count (at most 16 MiB).
void* Take(size_t bytes);
// Files the buffer under the class of the length; a length of 0 or one past the largest class
// frees it at once.
void GiveBack(void* buffer, size_t length);

// One timer tick; the timer calls it every second.
void Tick();
int PooledCount();
int PooledCountOfClass(int sizeClass);
bool IsTimerRunning();
// Frees every pooled buffer and stops the timer.
void Clear();
}
