#pragma once

#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDeviceMetal;

// The constant buffers the current programs declare, in three groups laid out in scratch
// memory: 0 per shader (and the stereo globals), 1 buffers of kind 1, 2 per draw. A group that
// recorded draws already reference is copied to fresh memory before it changes, so every draw
// keeps the values it was recorded with.
class MetalConstantBuffers
{
public:
    static constexpr size_t kBlockSize = 0x40000;
    enum GroupState
    {
        kEmpty = 0,
        kChanged = 1,
        kWritten = 2,
        kBound = 3,
        kBindingsLost = 4,
    };
    struct Entry
    {
        int name = 0;
        uint32_t size = 0;
        int group = 0;
        uint32_t offset = 0;
        int binding[6] = {-1, -1, -1, -1, -1, -1};
    };
    struct Group
    {
        MetalScratchAllocation memory;
        size_t versionOffset = 0;
        size_t layoutSize = 0;
        int state = kEmpty;
    };

    explicit MetalConstantBuffers(GfxDeviceMetal& device);

    void Reset();
    void ClearEntries();
    void AddEntry(int name, uint32_t size, bool kindOne, int stage, int bindingIndex);
    int Find(int name, uint32_t size) const;
    bool Write(int entry, uint32_t offset, const void* bytes, size_t length);
    void BindAll();
    void BindPerDraw();
    void ResizeEntry(int name, uint32_t oldSize, uint32_t newSize);
    void DropCapacity();
    void InvalidateBindings();
    void Save();
    void Restore();

    const std::vector<Entry>& Entries() const { return m_Entries; }
    const Group& GetGroup(int group) const { return m_Groups[group]; }
    // Where an entry's bytes are now (the current copy of its group); null before layout.
    const uint8_t* EntryBytes(int entry) const;
    int DrawCallInfoEntry() const { return m_DrawCallInfo; }
    int StereoEyeIndexEntry() const { return m_StereoEyeIndex; }
    int StereoGlobalsEntry() const { return m_StereoGlobals; }

private:
    void Layout(int group);
    bool EnsureMemory(Group& group, size_t needed);
    void BindEntry(const Entry& entry);

    GfxDeviceMetal& m_Device;
    Group m_Groups[3];
    std::vector<Entry> m_Entries;
    int m_DrawCallInfo = -1;
    int m_StereoEyeIndex = -1;
    int m_StereoGlobals = -1;
    struct Saved
    {
        bool valid = false;
        std::vector<uint8_t> bytes;
    };
    Saved m_Saved[3];
};
