#pragma once

#include <cstdint>

class Object;

// Objects handed over for deletion in batches: the main thread detaches them from the engine
// (under the object-creation lock), and the "BatchDeleteObjects" thread runs their destructors
// and frees them. Without the thread, EndBatchDelete deletes at once.
constexpr uint32_t kMaxBatchDeleteObjects = 256;

struct BatchDelete
{
    // Slots reserved in the stream; at most kMaxBatchDeleteObjects.
    uint32_t reservedObjectCount = 0;
    // Slots filled so far (the cursor).
    uint32_t objectCount = 0;
    Object** objects = nullptr;
};

// Creates the deleter and starts its thread (priority 1); the engine's initialization calls it.
void StartBatchDeleteThread();
// Ends the thread after it has deleted every pending batch, then frees the deleter.
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

// Reserves min(requested, 256) slots; blocks while the stream is full.
BatchDelete BeginBatchDelete(uint32_t requestedCount);
// Detaches the objects of the filled slots (each once: an already detached one is dropped),
// nulls the rest and publishes the batch.
void EndBatchDelete(BatchDelete& batch);
// Deletes the live objects of the IDs in batches of up to 256; IDs not in the instance-ID
// table are skipped.
void BatchDeleteObjects(const int32_t* instanceIDs, uint32_t count);
