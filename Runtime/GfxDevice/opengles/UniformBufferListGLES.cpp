/*
 * Holds uniform data on the CPU until a draw needs it. FindOrAdd makes a record with its shadow
 * and pool buffer, WriteValue edits the shadow and marks it dirty, and UploadAndBind sends dirty
 * shadows and binds buffers that have a binding. MarkUsed belongs after the draw, so that the next
 * upload can tell the GPU may still be reading. Entries are only appended until DestroyAll clears
 * the list, so an index stays good until then.
 */
#include "Runtime/GfxDevice/opengles/UniformBufferListGLES.h"

#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"

#include <algorithm>
#include <cstring>

int UniformBufferListGLES::Find(int id, int size) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].id == id && m_Entries[i].size == size)
            return int(i);
    return -1;
}

int UniformBufferListGLES::FindOrAdd(int id, int size, const void* data, uint32_t dataSize)
{
    // A negative size counts as 0 from here on, so the search, the shadow and the buffer agree on
    // it.
    size = std::max(size, 0);
    // The shadow holds `size` bytes: longer data is cut there.
    const size_t copied = data != nullptr ? std::min<size_t>(dataSize, size_t(size)) : 0;
    const int found = Find(id, size);
    if (found >= 0)
    {
        Record& record = *m_Entries[size_t(found)].record;
        if (copied > 0)
        {
            // Unlike WriteValue this does not compare first: any data given for an existing entry
            // causes another upload.
            memcpy(record.shadow.data(), data, copied);
            record.dirty = true;
        }
        return found;
    }
    Entry entry;
    entry.id = id;
    entry.size = size;
    // The record lives on the heap because LinkEyes stores pointers to records, and these must
    // survive m_Entries moving its entries as it grows.
    entry.record = std::make_unique<Record>();
    entry.record->shadow.assign(size_t(size), 0);
    if (copied > 0)
        memcpy(entry.record->shadow.data(), data, copied);
    // The buffer is still without contents, but a record starts dirty, so the first UploadAndBind
    // fills it.
    entry.record->buffer = DataBufferPoolGLES::Get().Acquire(uint32_t(size), kDataBufferUsageUniform, false);
    m_Entries.push_back(std::move(entry));
    return int(m_Entries.size()) - 1;
}

void UniformBufferListGLES::SetBinding(int index, int binding)
{
    if (index >= 0 && binding >= 0 && IsValid(index))
        m_Entries[size_t(index)].record->binding = int16_t(binding);
}

void UniformBufferListGLES::MoveBinding(int from, int to)
{
    if (!IsValid(from) || !IsValid(to))
        return;
    Record& source = *m_Entries[size_t(from)].record;
    m_Entries[size_t(to)].record->binding = source.binding;
    source.binding = -1;
}

void UniformBufferListGLES::ClearBindings()
{
    for (Entry& entry : m_Entries)
        entry.record->binding = -1;
}

bool UniformBufferListGLES::WriteValue(int index, uint32_t offset, const void* data, uint32_t size)
{
    if (!IsValid(index) || data == nullptr)
        return false;
    Record& record = *m_Entries[size_t(index)].record;
    // Added in 64 bits so that the sum cannot wrap: offset 0xFFFFFFFC with size 8 gives
    // 0x100000004 and is refused, where 32 bits would give 4.
    if (uint64_t(offset) + size > record.shadow.size())
        return false;
    uint8_t* at = record.shadow.data() + offset;
    // A single word is compared as an integer, loaded through memcpy because neither address need
    // be aligned. An equal value leaves the record clean and saves an upload.
    if (size == 4)
    {
        uint32_t word = 0, current = 0;
        memcpy(&word, data, 4);
        memcpy(&current, at, 4);
        if (word == current)
            return false;
    }
    else if (memcmp(at, data, size) == 0)
        return false;
    memcpy(at, data, size);
    record.dirty = true;
    return true;
}

void UniformBufferListGLES::LinkEyes(int combinedID, int leftID, int rightID, int size)
{
    Record* combined = nullptr;
    Record* left = nullptr;
    Record* right = nullptr;
    for (Entry& entry : m_Entries)
    {
        if (entry.size != size)
            continue;
        // Separate tests rather than a chain, so one id may fill several roles.
        if (entry.id == combinedID)
            combined = entry.record.get();
        if (entry.id == leftID)
            left = entry.record.get();
        if (entry.id == rightID)
            right = entry.record.get();
    }
    if (combined == nullptr)
        return;
    combined->eyes[0] = left;
    combined->eyes[1] = right;
}

void UniformBufferListGLES::UploadAndBind(GLESCallLayer& layer, int eye, int mode)
{
    for (Entry& entry : m_Entries)
    {
        Record& own = *entry.record;
        if (mode == 1 && own.eyes[0] == nullptr && own.eyes[1] == nullptr)
            continue;
        Record* record = &own;
        // Eye 2 keeps the entry's own record, and so does an eye with nothing linked.
        if (eye == 0 || eye == 1)
            record = own.eyes[eye] != nullptr ? own.eyes[eye] : &own;
        if (record->dirty && record->buffer != nullptr)
        {
            // The GPU may still read the old contents: a fresh buffer takes the new ones.
            if (record->buffer->IsInFlight())
            {
                DataBufferGLES* fresh = DataBufferPoolGLES::Get().Acquire(uint32_t(record->shadow.size()),
                    kDataBufferUsageUniform, false);
                record->buffer->Release();
                record->buffer = fresh;
            }
            record->buffer->Upload(0, uint32_t(record->shadow.size()), record->shadow.data());
            record->dirty = false;
        }
        // The binding comes from the entry itself but the buffer from the eye's record: the
        // shader's slot stays the same while the data behind it changes per eye.
        if (own.binding >= 0 && record->buffer != nullptr)
            layer.BindUniformBufferBase(own.binding, record->buffer->GetGLName());
    }
}

void UniformBufferListGLES::MarkUsed()
{
    for (Entry& entry : m_Entries)
        if (entry.record->buffer != nullptr && entry.record->binding >= 0)
            entry.record->buffer->MarkUsedByGPU();
}

void UniformBufferListGLES::ForgetStorage()
{
    for (Entry& entry : m_Entries)
        if (entry.record->buffer != nullptr)
        {
            entry.record->buffer->ForgetStorage();
            // The shadow still has the contents, so marking it dirty is enough to have them sent
            // again.
            entry.record->dirty = true;
        }
}

void UniformBufferListGLES::DestroyAll()
{
    for (Entry& entry : m_Entries)
        if (entry.record->buffer != nullptr)
            entry.record->buffer->Release();
    m_Entries.clear();
}
