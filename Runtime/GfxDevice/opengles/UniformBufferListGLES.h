#pragma once

#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include <cstdint>
#include <memory>
#include <vector>

class GLESCallLayer;

// The device's named uniform buffers: each keeps a CPU shadow of its contents, uploaded whole
// before a draw when it changed, into a fresh pool buffer when the GPU may still read the old one.
class UniformBufferListGLES
{
public:
    struct Record
    {
        // Single-pass stereo: the records each eye reads (null: this one).
        Record* eyes[2] = {nullptr, nullptr};
        std::vector<uint8_t> shadow;
        DataBufferGLES* buffer = nullptr;
        int16_t binding = -1;
        bool dirty = true;
    };
    struct Entry
    {
        int id = -1;
        int size = 0;
        std::unique_ptr<Record> record;
    };

    UniformBufferListGLES() = default;
    ~UniformBufferListGLES() { DestroyAll(); }
    UniformBufferListGLES(const UniformBufferListGLES&) = delete;
    UniformBufferListGLES& operator=(const UniformBufferListGLES&) = delete;

    // The entry of that name and size (made when missing: the data, else zeros); given data is
    // copied into its shadow. Returns its index.
    int FindOrAdd(int id, int size, const void* data, uint32_t dataSize);
    // The entry of that name and size, -1 when there is none.
    int Find(int id, int size) const;
    void SetBinding(int index, int binding);
    // `to` takes the binding of `from`, which is left without one.
    void MoveBinding(int from, int to);
    void ClearBindings();
    // Writes bytes at an offset of the shadow when they differ; true when they did.
    bool WriteValue(int index, uint32_t offset, const void* data, uint32_t size);
    // The combined buffer's eyes read the left and right buffers (all of `size` bytes).
    void LinkEyes(int combinedID, int leftID, int rightID, int size);
    // Uploads the changed buffers an eye reads (0, 1, or 2 for both) and binds those with a
    // binding; mode 1 skips buffers with no per-eye records.
    void UploadAndBind(GLESCallLayer& layer, int eye, int mode);
    // The buffers bound for the draw just issued are the GPU's until its frame is done.
    void MarkUsed();
    // A lost context took the GL buffers: they are made again on the next upload.
    void ForgetStorage();
    void DestroyAll();

    size_t Size() const { return m_Entries.size(); }
    const Entry& GetEntry(int index) const { return m_Entries[size_t(index)]; }

private:
    bool IsValid(int index) const { return index >= 0 && size_t(index) < m_Entries.size(); }

    std::vector<Entry> m_Entries;
};
