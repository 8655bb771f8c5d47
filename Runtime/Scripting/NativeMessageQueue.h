#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The argument a queued message carries. Plugins queue only texts; the other kinds convert to
// boxed numbers and object arrays. Copies are deep.
struct NativeMessageValue
{
    enum Kind : uint32_t
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kList = 5,
    };

    uint32_t kind = kNone;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    std::vector<NativeMessageValue> list;
};

// Native plugins answer scripts by queueing (object name, method name, text); the player loop
// delivers the queue on the main thread.
struct NativeMessage
{
    std::string objectName;
    std::string methodName;
    NativeMessageValue value;
};

// The queued messages in arrival order, guarded by a recursive lock so that a receiver may
// queue on the delivering thread.
struct NativeMessageQueue
{
    // Appends copies of the entries, in their order, under the lock.
    void Push(std::size_t count, const NativeMessage* entries);

    std::recursive_mutex mutex;
    std::vector<NativeMessage> entries;
};

// The process-wide queue, made on first use and never destroyed.
NativeMessageQueue& GetNativeMessageQueue();

extern "C"
{
    // Copies the three texts (null counts as empty) and appends them to the process-wide queue.
    // Callable from any thread; returns at once.
    void QueueNativeSendMessage(const char* objectName, const char* methodName, const char* message);
}

// Takes every queued message, in arrival order, and leaves the queue empty.
std::vector<NativeMessage> TakeQueuedNativeMessages();

// Hands every queued message, in arrival order, to the deliverer, then empties the queue. The
// queue stays locked for the whole pass: other threads wait, while messages the deliverer
// queues on this thread join the same pass after the ones already there.
using NativeMessageDeliverer = void (*)(const NativeMessage& message);
void DeliverQueuedNativeMessages(NativeMessageDeliverer deliver);
