#pragma once

#include "Platform/ScriptRuntime/Api.h"

#include <functional>
#include <thread>

namespace plat::do2rur::testing
{
// Runs the body on a worker thread attached to the runtime and waits for it.
inline void OnAttachedWorker(const std::function<void()>& body)
{
    std::thread worker([&] {
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        body();
        do2rur_thread_detach(thread);
    });
    worker.join();
}

// Makes `count` objects of the class on a worker that then leaves, so that nothing but the
// collector can still find them.
template<class T>
void DropElsewhere(int count)
{
    OnAttachedWorker([count] {
        for (int i = 0; i < count; ++i)
            do2rur_object_new(T::StaticClass());
    });
}
}
