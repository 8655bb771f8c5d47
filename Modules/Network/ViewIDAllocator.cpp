#include "Modules/Network/ViewIDAllocator.h"

#include <algorithm>
#include <cstdint>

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

bool ViewIDAllocator::BatchFits(int batchIndex, int batchSize)
{
    return batchIndex >= 0 && batchSize > 0 && (static_cast<int64_t>(batchIndex) + 1) * batchSize <= INT32_MAX;
}

bool ViewIDAllocator::AddBatch(int batchIndex)
{
    if (!BatchFits(batchIndex, m_BatchSize))
        return false;
    m_OwnBatches.push_back(batchIndex);
    m_FreeRanges.emplace_back(batchIndex * m_BatchSize, m_BatchSize);
    return true;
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

bool ViewIDAllocator::AddFreeRange(int batchIndex)
{
    if (!BatchFits(batchIndex, m_BatchSize))
        return false;
    m_FreeRanges.emplace_back(batchIndex * m_BatchSize, m_BatchSize);
    return true;
}

bool ViewIDAllocator::TakeViewID(NetworkViewID& viewID)
{
    while (!m_FreeRanges.empty() && m_FreeRanges.front().second <= 0)
        m_FreeRanges.erase(m_FreeRanges.begin());
    if (m_FreeRanges.empty())
        return false;
    std::pair<int, int>& range = m_FreeRanges.front();
    // Allocated identifier 0 is the all-zero "no identifier": never handed out.
    if (range.first == 0)
    {
        ++range.first;
        --range.second;
        return TakeViewID(viewID);
    }
    viewID = NetworkViewID::Allocated(static_cast<uint32_t>(range.first));
    ++range.first;
    --range.second;
    return true;
}

int ViewIDAllocator::CountFreeIDs() const
{
    int count = 0;
    for (const std::pair<int, int>& range : m_FreeRanges)
        count += range.second > 0 ? range.second : 0;
    return count;
}
