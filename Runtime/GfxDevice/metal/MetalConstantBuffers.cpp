/*
 * Constant buffers are collected as entries, packed group by group into scratch memory and bound
 * from there. AddEntry marks a group kChanged; the next Write or bind lays it out as kWritten, and
 * binding makes it kBound. A write to a bound group first moves the whole group to a new copy
 * further on in its block, or to a new block when that one is full. An entry's address is
 * therefore memory.offset + versionOffset + entry.offset, to be worked out again after each write
 * or layout.
 */
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstring>

namespace
{
struct SpecialBuffer
{
    const char* name;
    uint32_t size;
};
const SpecialBuffer kDrawCallInfo = {"ZizavDrawCallInfo", 16};
const SpecialBuffer kStereoEyeIndex = {"ZizavStereoEyeIndex", 16};
const SpecialBuffer kStereoGlobals = {"ZizavStereoGlobals", 1088};

// Name and size must both match: a ZizavDrawCallInfo of 32 bytes is treated as an ordinary buffer.
// The special is recognised by its address, so pass one of the three constants above, not a copy.
bool Is(const SpecialBuffer& special, int name, uint32_t size)
{
    static const int ids[3] = {ShaderLab::FastPropertyName(kDrawCallInfo.name).index,
        ShaderLab::FastPropertyName(kStereoEyeIndex.name).index, ShaderLab::FastPropertyName(kStereoGlobals.name).index};
    const int id = &special == &kDrawCallInfo ? ids[0] : &special == &kStereoEyeIndex ? ids[1]
                                                                                      : ids[2];
    return name == id && size == special.size;
}
}

MetalConstantBuffers::MetalConstantBuffers(GfxDeviceMetal& device)
    : m_Device(device)
{
}

void MetalConstantBuffers::Reset()
{
    Group& first = m_Groups[0];
    first.memory = MetalScratchAllocation();
    m_Device.GetScratchRing().Allocate(kBlockSize, &first.memory, 64);
    first.versionOffset = 0;
    first.layoutSize = 0;
    // Groups 1 and 2 keep their block and step past their last layout, so bytes that recorded
    // draws point at are not overwritten.
    for (int g = 1; g < 3; ++g)
    {
        m_Groups[g].versionOffset += m_Groups[g].layoutSize;
        m_Groups[g].layoutSize = 0;
    }
    ClearEntries();
}

void MetalConstantBuffers::ClearEntries()
{
    m_Entries.clear();
    for (Group& group : m_Groups)
        group.state = kEmpty;
    m_DrawCallInfo = m_StereoEyeIndex = m_StereoGlobals = -1;
}

void MetalConstantBuffers::AddEntry(int name, uint32_t size, bool kindOne, int stage, int bindingIndex)
{
    if (stage < 0 || stage >= 6)
        return;
    // Name and size together are the key. Another stage declaring the same buffer only sets its
    // binding, so the stages share the bytes; the same name with another size becomes a separate
    // entry.
    const int existing = Find(name, size);
    if (existing >= 0)
    {
        m_Entries[size_t(existing)].binding[stage] = bindingIndex;
        return;
    }
    int group = 0;
    const int index = int(m_Entries.size());
    if (kindOne)
        group = 1;
    else if (Is(kDrawCallInfo, name, size))
    {
        group = 2;
        m_DrawCallInfo = index;
    }
    else if (Is(kStereoEyeIndex, name, size))
    {
        group = 2;
        m_StereoEyeIndex = index;
    }
    else if (Is(kStereoGlobals, name, size))
        m_StereoGlobals = index;
    Entry entry;
    entry.name = name;
    entry.size = size;
    entry.group = group;
    entry.binding[stage] = bindingIndex;
    m_Entries.push_back(entry);
    m_Groups[group].state = kChanged;
}

int MetalConstantBuffers::Find(int name, uint32_t size) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].name == name && m_Entries[i].size == size)
            return int(i);
    return -1;
}

// Replaces a block that is too small rather than growing it: versionOffset returns to 0 and the
// old contents are not carried over, so a caller that needs them copies them itself.
bool MetalConstantBuffers::EnsureMemory(Group& group, size_t needed)
{
    if (group.memory.buffer && group.memory.size >= needed)
        return true;
    // Rounded up to multiples of 0x40000: a layout of 1088 bytes asks for 0x40000, one of 0x40001
    // for 0x80000. An empty layout gives 0 and takes kBlockSize.
    const size_t block = (group.layoutSize + 0x3FFFF) & ~size_t(0x3FFFF);
    group.memory = MetalScratchAllocation();
    m_Device.GetScratchRing().Allocate(block != 0 ? block : kBlockSize, &group.memory, 64);
    group.versionOffset = 0;
    return group.memory.buffer != nullptr;
}

// Gives the group's entries offsets in a fresh copy. No values are moved, so whatever was written
// before has to be written again.
void MetalConstantBuffers::Layout(int index)
{
    Group& group = m_Groups[index];
    // Steps past the old copy while layoutSize still holds its length; clearing that first would
    // lay the new copy over the old one.
    group.versionOffset += group.layoutSize;
    group.layoutSize = 0;
    size_t total = 0;
    for (Entry& entry : m_Entries)
    {
        if (entry.group != index)
            continue;
        entry.offset = uint32_t(total);
        // Each entry starts on a 64-byte boundary: sizes 100 and 16 get offsets 0 and 128, and the
        // total is 192.
        total = (total + entry.size + 63) & ~size_t(63);
    }
    group.layoutSize = total;
    EnsureMemory(group, group.versionOffset + group.layoutSize);
    group.state = kWritten;
}

const uint8_t* MetalConstantBuffers::EntryBytes(int index) const
{
    if (index < 0 || size_t(index) >= m_Entries.size())
        return nullptr;
    const Entry& entry = m_Entries[size_t(index)];
    const Group& group = m_Groups[entry.group];
    // In kChanged the offsets may no longer fit the entry list, so there is no address to give
    // until the next layout.
    if (group.memory.contents == nullptr || group.state == kEmpty || group.state == kChanged)
        return nullptr;
    return group.memory.contents + group.memory.offset + group.versionOffset + entry.offset;
}

// True means bytes were stored. False covers a refused write (bad index, null source, empty group,
// range past the entry's end, no memory) and also one skipped because the value is already there.
bool MetalConstantBuffers::Write(int index, uint32_t offset, const void* bytes, size_t length)
{
    if (index < 0 || size_t(index) >= m_Entries.size() || bytes == nullptr)
        return false;
    const Entry& entry = m_Entries[size_t(index)];
    Group& group = m_Groups[entry.group];
    if (group.state == kEmpty)
        return false;
    if (group.state == kChanged)
        Layout(entry.group);
    if (group.memory.contents == nullptr || size_t(offset) + length > entry.size)
        return false;
    // A kWritten group has not been bound since its last copy, so it is changed in place and skips
    // this block.
    if (group.state == kBound || group.state == kBindingsLost)
    {
        const uint8_t* current = group.memory.contents + group.memory.offset + group.versionOffset + entry.offset + offset;
        if (length <= 64 && memcmp(current, bytes, length) == 0)
            return false;
        // Copy on write: recorded draws keep the old copy.
        const uint8_t* old = group.memory.contents + group.memory.offset + group.versionOffset;
        std::vector<uint8_t> saved(old, old + group.layoutSize);
        const size_t next = group.versionOffset + group.layoutSize;
        // The next copy has to fit whole: with a layout of 128 bytes at versionOffset 0 it starts
        // at 128 and the block must hold 256.
        if (group.memory.buffer && group.memory.size >= next + group.layoutSize)
            group.versionOffset = next;
        else
        {
            // With the size at 0 EnsureMemory finds the block too small and has to fetch a new
            // one.
            group.memory.size = 0;
            EnsureMemory(group, group.layoutSize);
        }
        if (group.memory.contents == nullptr)
            return false;
        memcpy(group.memory.contents + group.memory.offset + group.versionOffset, saved.data(), saved.size());
        group.state = kWritten;
    }
    uint8_t* target = group.memory.contents + group.memory.offset + group.versionOffset + entry.offset + offset;
    memcpy(target, bytes, length);
    return true;
}

void MetalConstantBuffers::BindEntry(const Entry& entry)
{
    const Group& group = m_Groups[entry.group];
    if (!group.memory.buffer)
        return;
    const size_t offset = group.memory.offset + group.versionOffset + entry.offset;
    for (int stage = 0; stage < 6; ++stage)
    {
        if (entry.binding[stage] < 0)
            continue;
        m_Device.BindBuffer(stage == 1 ? 1 : stage == 2 ? 2
                                                        : 0,
            group.memory.buffer, offset, uint32_t(entry.binding[stage]));
    }
}

void MetalConstantBuffers::BindAll()
{
    for (int g = 0; g < 3; ++g)
        if (m_Groups[g].state == kChanged)
            Layout(g);
    for (const Entry& entry : m_Entries)
    {
        const int state = m_Groups[entry.group].state;
        if (state == kWritten || state == kBindingsLost)
            BindEntry(entry);
    }
    // States change only after all entries were visited; done inside the loop above, a group's
    // second entry would already look bound and be skipped.
    for (Group& group : m_Groups)
        if (group.state == kChanged || group.state == kWritten || group.state == kBindingsLost)
            group.state = kBound;
}

// Handles group 2 alone, through the two stored indices instead of a walk over the entries. Both
// are bound again, since a write to one moves the other to the new copy as well.
void MetalConstantBuffers::BindPerDraw()
{
    Group& group = m_Groups[2];
    if (group.state == kEmpty || group.state == kBound)
        return;
    if (group.state == kChanged)
        Layout(2);
    if (m_DrawCallInfo >= 0)
        BindEntry(m_Entries[size_t(m_DrawCallInfo)]);
    if (m_StereoEyeIndex >= 0)
        BindEntry(m_Entries[size_t(m_StereoEyeIndex)]);
    group.state = kBound;
}

void MetalConstantBuffers::ResizeEntry(int name, uint32_t oldSize, uint32_t newSize)
{
    const int index = Find(name, oldSize);
    if (index < 0)
        return;
    Entry& entry = m_Entries[size_t(index)];
    entry.size = newSize;
    // Entries behind this one shift, so the group needs a new layout, and its values have to be
    // written again.
    m_Groups[entry.group].state = kChanged;
}

// Only the size is cleared: the current bytes can still be read and bound, while the next copy or
// layout takes a new block.
void MetalConstantBuffers::DropCapacity()
{
    for (Group& group : m_Groups)
        group.memory.size = 0;
}

// A kBindingsLost group is bound again by the next bind, yet Write still copies it, because
// earlier draws use its bytes. A kWritten group is due for binding anyway.
void MetalConstantBuffers::InvalidateBindings()
{
    for (Group& group : m_Groups)
        if (group.state == kBound)
            group.state = kBindingsLost;
}

void MetalConstantBuffers::Save()
{
    for (int g = 0; g < 3; ++g)
    {
        const Group& group = m_Groups[g];
        Saved& saved = m_Saved[g];
        saved.valid = (group.state == kWritten || group.state == kBound || group.state == kBindingsLost) && group.memory.contents != nullptr;
        saved.bytes.clear();
        if (saved.valid)
        {
            const uint8_t* copy = group.memory.contents + group.memory.offset + group.versionOffset;
            saved.bytes.assign(copy, copy + group.layoutSize);
        }
    }
}

void MetalConstantBuffers::Restore()
{
    for (int g = 0; g < 3; ++g)
    {
        Saved& saved = m_Saved[g];
        if (!saved.valid)
            continue;
        saved.valid = false;
        Group& group = m_Groups[g];
        if (group.state == kChanged)
            Layout(g);
        // Saved bytes go back by position, so a layout of another length cannot take them and they
        // are dropped.
        if (group.layoutSize != saved.bytes.size() || group.memory.contents == nullptr)
            continue;
        // The restored values go to a copy of their own when the clear's draw references this one.
        if (group.state == kBound || group.state == kBindingsLost)
        {
            const size_t next = group.versionOffset + group.layoutSize;
            if (group.memory.size >= next + group.layoutSize)
                group.versionOffset = next;
            else
            {
                group.memory.size = 0;
                EnsureMemory(group, group.layoutSize);
                if (group.memory.contents == nullptr)
                    continue;
            }
            group.state = kWritten;
        }
        memcpy(group.memory.contents + group.memory.offset + group.versionOffset, saved.bytes.data(), saved.bytes.size());
    }
}
