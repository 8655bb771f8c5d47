#include "Modules/Network/ViewIDAllocator.h"

#include <algorithm>

void ViewIDAllocator::Configure(int batchSize, int minimumAvailable, int serverPlayerID, int ownPlayerID)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayerID = serverPlayerID;
    m_OwnPlayerID = ownPlayerID;
    m_RequestedBatches = 0;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
}

int ViewIDAllocator::GiveBatchToPlayer(int playerID)
{
    m_BatchOwners.push_back(playerID);
    return static_cast<int>(m_BatchOwners.size()) - 1;
}

void ViewIDAllocator::AddBatch(int batchIndex)
{
    m_OwnBatches.push_back(batchIndex);
    m_FreeRanges.emplace_back(batchIndex * m_BatchSize, m_BatchSize);
}

int ViewIDAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.isSceneID != 0)
        return m_ServerPlayerID;
    // A batch size below 1 (from a bad peer) owns nothing.
    if (m_BatchSize <= 0)
        return m_OwnBatches.empty() ? -1 : m_ServerPlayerID;
    const size_t batch = viewID.id / static_cast<uint32_t>(m_BatchSize);
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    const bool own = std::find(m_OwnBatches.begin(), m_OwnBatches.end(), static_cast<int>(batch)) != m_OwnBatches.end();
    return own ? m_OwnPlayerID : m_ServerPlayerID;
}
