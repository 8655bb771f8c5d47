#include "Runtime/Scripting/NativeMessageQueue.h"

#include <cstddef>
#include <mutex>

namespace
{
struct NativeMessageQueue
{
    std::recursive_mutex mutex;
    std::vector<NativeMessage> entries;
};

// Never destroyed: plugins may queue from their own threads while the process ends.
NativeMessageQueue& GetNativeMessageQueue()
{
    static NativeMessageQueue* queue = new NativeMessageQueue();
    return *queue;
}

std::string CopyText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}
}

void PushNativeMessages(std::size_t count, const NativeMessage* entries)
{
    NativeMessageQueue& queue = GetNativeMessageQueue();
    std::lock_guard<std::recursive_mutex> lock(queue.mutex);
    queue.entries.insert(queue.entries.end(), entries, entries + count);
}

void QueueNativeSendMessage(const char* objectName, const char* methodName, const char* message)
{
    NativeMessage entry {CopyText(objectName), CopyText(methodName), {}};
    entry.value.kind = NativeMessageValue::kString;
    entry.value.stringValue = CopyText(message);
    PushNativeMessages(1, &entry);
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
