/*
 * Creates a counted object and frees it at the last release, both under one memory label.
 */
#include "Runtime/GfxDevice/GfxSyncObject.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"

GfxSyncObject* GfxSyncObject::Create()
{
    return ZIZAV_NEW(GfxSyncObject, kMemGfxDevice)();
}

void GfxSyncObject::Release()
{
    // The old count is returned, so 1 means the last reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        GfxSyncObject* self = this;
        ZIZAV_DELETE(self, kMemGfxDevice);
    }
}
