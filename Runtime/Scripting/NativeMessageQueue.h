#pragma once

#include <string>
#include <vector>

// Native plugins answer scripts by queueing (object name, method name, text); the player loop
// delivers the queue on the main thread.
struct NativeMessage
{
    std::string objectName;
    std::string methodName;
    std::string message;
};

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
