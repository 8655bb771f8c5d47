#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBA.h"

#include <cstdint>
#include <vector>

// Up to eight colour surfaces and a depth surface with their load and store actions.
struct RenderTargetSetup
{
    enum Flags : uint32_t
    {
        kFlagEmulatedPass = 0x20,
        kFlagReadOnlyDepth = 0x40,
    };

    RenderSurfaceBase* color[8] = {};
    RenderSurfaceBase* depth = nullptr;
    int colorCount = 0;
    int mipLevel = 0;
    int cubemapFace = -1;
    int depthSlice = 0;
    uint32_t flags = 0;
    uint8_t colorLoadAction[8] = {};
    uint8_t colorStoreAction[8] = {};
    uint8_t depthLoadAction = kLoadActionLoad;
    uint8_t depthStoreAction = kStoreActionStore;
};

struct RenderPassAttachment
{
    RenderSurfaceBase* surface = nullptr;
    int loadAction = kLoadActionLoad;
    int storeAction = kStoreActionStore;
    // A colour for colour attachments; for the depth attachment the depth, then the stencil.
    union
    {
        float color[4];
        struct
        {
            float depth;
            int32_t stencil;
        } depthStencil;
    } clearValue = {{0, 0, 0, 0}};
    // Depth slice in bits 0 to 19 (signed), mip level in bits 20 to 27, cube face in 28 to 31.
    uint32_t target = 0;

    static uint32_t PackTarget(int slice, int mip, int face)
    {
        return (uint32_t(slice) & 0xFFFFF) | ((uint32_t(mip) & 0xFF) << 20) | ((uint32_t(face) & 0xF) << 28);
    }
    int Slice() const { return int32_t(target << 12) >> 12; }
    int Mip() const { return int((target >> 20) & 0xFF); }
    // A face of 15 is -1, no face.
    int Face() const { return int32_t(target) >> 28; }
};

struct RenderPassSubPass
{
    std::vector<int> inputs;
    std::vector<int> colorAttachments;
    bool readOnlyDepth = false;
};

struct RenderPassSetup
{
    std::vector<RenderPassSubPass> subPasses;
    std::vector<RenderPassAttachment> attachments;
    int depthAttachment = -1;
};

// The actions the emulation derived for one subpass: one per attachment index.
struct RenderPassSubPassActions
{
    std::vector<uint8_t> colorLoad;
    std::vector<uint8_t> colorStore;
    uint8_t depthLoad = kLoadActionLoad;
    uint8_t depthStore = kStoreActionStore;
};
