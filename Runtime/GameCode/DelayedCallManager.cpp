#include "Runtime/GameCode/DelayedCallManager.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/StartupObjectHolder.h"

#include <limits>

IMPLEMENT_OBJECT_CLASS(DelayedCallManager)

namespace
{
constexpr int kNodePoolBubbleSize = 32768;
constexpr int kNodePoolAlignment = 16;

struct DelayedCallNodePool : MemoryPool
{
    DelayedCallNodePool()
        : MemoryPool(kMemPoolAlloc, false, "mempoolalloc", static_cast<int>(kDelayedCallNodeSize), kNodePoolBubbleSize, kNodePoolAlignment)
    {
    }
};
StartupObjectHolder<DelayedCallNodePool> s_NodePool(kMemPoolAlloc, "DelayedCallManager", "NodePool", true, 1, 16);

struct Clock
{
    double fixedTime = 0.0;
    double frameTime = 0.0;
    double activeTime = 0.0;
    int32_t frameCount = 0;
};

int DestroyObjectNow(Object* object, void*)
{
    DestroyObjectImmediate(object, false);
    return 0;
}

Clock ReadClock()
{
    Clock clock;
    if (TimeManager* time = GetTimeManagerPtr())
    {
        clock.fixedTime = time->GetFixedTimeRecord().currentTime;
        clock.frameTime = time->GetFrameTime().currentTime;
        clock.activeTime = time->GetActiveTime().currentTime;
        clock.frameCount = time->GetFrameCount();
    }
    return clock;
}
}

MemoryPool& GetDelayedCallNodePool()
{
    return *s_NodePool.Get();
}

void* AllocateDelayedCallNode()
{
    return s_NodePool.Get()->Allocate();
}

void FreeDelayedCallNode(void* node)
{
    if (DelayedCallNodePool* pool = s_NodePool.GetIfExists())
        pool->Deallocate(node);
}

void DelayedCallManager::RegisterClass()
{
    RegisterObjectClass<DelayedCallManager>(98, "DelayedCallManager");
}

DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Next(m_Calls.end())
    , m_PassCounter(0)
{
}

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::PreDestroyCleanup()
{
    ClearAll();
    Super::PreDestroyCleanup();
}

void DelayedCallManager::CallDelayed(DelayedCall call, int32_t objectInstanceID, float delay, void* userData, float repeatRate, CleanupDelayedCall cleanup, uint32_t mode)
{
    const Clock clock = ReadClock();
    double base = std::numeric_limits<double>::max();
    if ((mode & kRunFixedFrameRate) != 0)
        base = clock.fixedTime;
    if ((mode & kRunDynamicFrameRate) != 0 && clock.frameTime < base)
        base = clock.frameTime;
    if ((mode & (kRunFixedFrameRate | kRunDynamicFrameRate)) == 0)
        base = clock.activeTime;

    DelayedCallRecord record;
    record.dueFrame = (mode & kWaitForNextFrame) != 0 ? clock.frameCount + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.call = call;
    record.cleanup = cleanup;
    record.objectInstanceID = objectInstanceID;
    record.mode = mode;
    record.passStamp = m_PassCounter;
    // A multimap inserts after every record with an equal key.
    m_Calls.insert(std::make_pair(static_cast<double>(delay) + base, record));
}

void DelayedCallManager::EraseRecord(Container::iterator record)
{
    if (m_Next == record)
        ++m_Next;
    m_Calls.erase(record);
}

void DelayedCallManager::Update(uint32_t mask)
{
    const Clock clock = ReadClock();
    const double now = clock.activeTime;
    ++m_PassCounter;

    Container::iterator record = m_Calls.begin();
    while (record != m_Calls.end() && record->first <= now)
    {
        m_Next = std::next(record);
        const DelayedCallRecord current = record->second;
        if ((current.mode & mask) == 0 || current.passStamp == m_PassCounter || current.dueFrame > clock.frameCount)
        {
            record = m_Next;
            continue;
        }
        Object* object = Object::IDToPointer(current.objectInstanceID);
        if (object == nullptr)
        {
            EraseRecord(record);
            if (current.cleanup != nullptr)
                current.cleanup(current.userData);
        }
        else if (current.repeat)
        {
            DelayedCallRecord again = current;
            if ((current.mode & kWaitForNextFrame) != 0)
                again.dueFrame = clock.frameCount + 1;
            m_Calls.insert(std::make_pair(record->first + static_cast<double>(current.repeatRate), again));
            EraseRecord(record);
            current.call(object, current.userData);
        }
        else
        {
            EraseRecord(record);
            const int result = current.call(object, current.userData);
            if (current.cleanup != nullptr && result == 1)
                current.cleanup(current.userData);
        }
        record = m_Next;
    }
    m_Next = m_Calls.end();
}

void DelayedCallManager::CancelCallDelayed(int32_t objectInstanceID, DelayedCall call, ShouldCancelDelayedCall match, void* userData)
{
    for (Container::iterator record = m_Calls.begin(); record != m_Calls.end();)
    {
        Container::iterator next = std::next(record);
        const DelayedCallRecord current = record->second;
        if (current.objectInstanceID == objectInstanceID && current.call == call && (match == nullptr || match(current.userData, userData) == 1))
        {
            EraseRecord(record);
            if (current.cleanup != nullptr)
                current.cleanup(current.userData);
        }
        record = next;
    }
}

void DelayedCallManager::ClearByMask(uint32_t mask)
{
    for (Container::iterator record = m_Calls.begin(); record != m_Calls.end();)
    {
        Container::iterator next = std::next(record);
        const DelayedCallRecord current = record->second;
        if ((current.mode & mask) != 0)
        {
            EraseRecord(record);
            if (current.cleanup != nullptr)
                current.cleanup(current.userData);
        }
        record = next;
    }
}

void DelayedCallManager::CancelCallDelayed2(int32_t objectInstanceID, DelayedCall callA, DelayedCall callB)
{
    for (Container::iterator record = m_Calls.begin(); record != m_Calls.end();)
    {
        Container::iterator next = std::next(record);
        const DelayedCallRecord current = record->second;
        if (current.objectInstanceID == objectInstanceID && (current.call == callA || current.call == callB))
        {
            EraseRecord(record);
            if (current.cleanup != nullptr)
                current.cleanup(current.userData);
        }
        record = next;
    }
}

void DelayedCallManager::ClearAll()
{
    // The records are taken out first, so that what the calls schedule or cancel meanwhile
    // cannot disturb the walk.
    Container taken;
    taken.swap(m_Calls);
    m_Next = m_Calls.end();
    for (auto& entry : taken)
    {
        const DelayedCallRecord& record = entry.second;
        if ((record.mode & kRunOnClearAll) != 0)
            if (Object* object = Object::IDToPointer(record.objectInstanceID))
                record.call(object, record.userData);
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
    taken.clear();
    // Records scheduled by those calls are dropped too; their user data is still released.
    Container late;
    late.swap(m_Calls);
    m_Next = m_Calls.end();
    for (auto& entry : late)
        if (entry.second.cleanup != nullptr)
            entry.second.cleanup(entry.second.userData);
}

bool DelayedCallManager::HasDelayedCall(int32_t objectInstanceID, DelayedCall call) const
{
    for (const auto& entry : m_Calls)
        if (entry.second.objectInstanceID == objectInstanceID && entry.second.call == call)
            return true;
    return false;
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetGlobalManager(kDelayedCallManagerSlot));
}

void DestroyObjectDelayed(Object* object, float delay)
{
    const uint32_t mode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kRunOnClearAll;
    GetDelayedCallManager().CallDelayed(&DestroyObjectNow, object != nullptr ? object->GetInstanceID() : 0, delay, nullptr, 0.0f, nullptr, mode);
}
