#pragma once

// Which addresses the system heap has handed out through the engine's new/delete allocators.
// This answers the question the platform's malloc_size answers on the phone: glibc cannot be
// asked about a pointer it did not hand out, so blocks are marked here on their way out of the
// heap and unmarked on their way back. One bit per 16-byte unit, lock-free; the nodes of the
// table are never given back, so readers need no lock.
namespace SystemHeapRegistry
{
// False when the bookkeeping memory could not be obtained; the block is then not marked.
bool Mark(const void* ptr);
void Unmark(const void* ptr);
bool Contains(const void* ptr);
}
