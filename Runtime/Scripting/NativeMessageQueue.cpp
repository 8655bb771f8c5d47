#include "Runtime/Scripting/NativeMessageQueue.h"

#include <cstddef>
#include <mutex>

// Never destroyed: plugins may queue from their own threads while the process ends.
NativeMessageQueue& GetNativeMessageQueue()
{
    static NativeMessageQueue* queue = new NativeMessageQueue();
    return *queue;
}

void NativeMessageQueue::Push(std::size_t count, const NativeMessage* added)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    entries.insert(entries.end(), added, added + count);
}

namespace
{
std::string CopyText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}
}

void QueueNativeSendMessage(const char* objectName, const char* methodName, const char* message)
{
    NativeMessage entry {CopyText(objectName), CopyText(methodName), {}};
    entry.value.kind = NativeMessageValue::kString;
    entry.value.stringValue = CopyText(message);
    GetNativeMessageQueue().Push(1, &entry);
}

std::vector<NativeMessage> TakeQueuedNativeMessages()
{
    NativeMessageQueue& queue = GetNativeMessageQueue();
    std::lock_guard<std::recursive_mutex> lock(queue.mutex);
    std::vector<NativeMessage> taken;
    taken.swap(queue.entries);
    return taken;
}

void DeliverQueuedNativeMessages(NativeMessageDeliverer deliver)
{
    NativeMessageQueue& queue = GetNativeMessageQueue();
    std::lock_guard<std::recursive_mutex> lock(queue.mutex);
    // The count is read again after every message; the entry is copied because a receiver
    // that queues a message may move the entries.
    for (std::size_t i = 0; i < queue.entries.size(); ++i)
    {
        const NativeMessage entry = queue.entries[i];
        deliver(entry);
    }
    queue.entries.clear();
}
