#pragma once

#include <atomic>

class GfxDevice;

// Records a render loop hands to the device: one shared argument per loop and one scratch per
// draw job. Both are reference counted, so that the last holder frees them on whichever thread
// drops them.
struct GfxDeviceAsyncCommand
{
    struct Arg
    {
        virtual ~Arg() = default;
        void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
        void Release()
        {
            if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete this;
        }

        std::atomic<int> refCount {1};
    };

    struct ArgScratch
    {
        virtual ~ArgScratch() = default;
        // After the job ran: drops what the job held.
        virtual void ReleaseAfterJob() {}
        void Release()
        {
            if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete this;
        }

        std::atomic<int> refCount {1};
        // The device the job draws with, set by the device before the job runs.
        GfxDevice* device = nullptr;
    };

    using JobFunc = void (*)(ArgScratch* scratch, const Arg* arg);
};
