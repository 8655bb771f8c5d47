#pragma once

#include "Modules/Network/NetworkViewID.h"

#include <utility>
#include <vector>

// Hands out allocated view identifiers in batches: the server records which player got each
// batch, a client keeps the batches it received.
class ViewIDAllocator
{
public:
    void Configure(int batchSize, int minimumAvailable, int serverPlayerID, int ownPlayerID);
    // Server: the new batch's index.
    int GiveBatchToPlayer(int playerID);
    // Whether every identifier of the batch fits an int (a peer's index or size may not).
    static bool BatchFits(int batchIndex, int batchSize);
    // Client: false, and nothing added, for a batch that does not fit.
    bool AddBatch(int batchIndex);
    int FindOwner(const NetworkViewID& viewID) const;
    // Server: the identifiers of a batch it gave itself; false, and nothing added, for a batch
    // that does not fit.
    bool AddFreeRange(int batchIndex);
    // The next free allocated identifier; false when none is left.
    bool TakeViewID(NetworkViewID& viewID);
    int CountFreeIDs() const;

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinimumAvailable() const { return m_MinimumAvailable; }
    int GetRequestedBatches() const { return m_RequestedBatches; }
    void SetRequestedBatches(int count) { m_RequestedBatches = count; }
    const std::vector<std::pair<int, int>>& GetFreeRanges() const { return m_FreeRanges; }
    const std::vector<int>& GetOwnBatches() const { return m_OwnBatches; }

private:
    std::vector<int> m_BatchOwners;
    std::vector<int> m_OwnBatches;
    std::vector<std::pair<int, int>> m_FreeRanges;
    int m_BatchSize = 50;
    int m_MinimumAvailable = 100;
    int m_RequestedBatches = 0;
    int m_OwnPlayerID = -1;
    int m_ServerPlayerID = 0;
};
