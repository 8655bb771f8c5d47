#pragma once

#include <array>

namespace plat
{
// The Metal framework's descriptor classes, by name.
inline constexpr std::array<const char*, 16> kMetalDescriptorClassNames = {"MTLDepthStencilDescriptor", "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor", "MTLComputePipelineDescriptor", "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor", "MTLRenderPassAttachmentDescriptor", "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor", "MTLRenderPassStencilAttachmentDescriptor", "MTLSamplerDescriptor",
    "MTLVertexDescriptor", "MTLVertexAttributeDescriptor", "MTLVertexBufferLayoutDescriptor", "MTLTextureDescriptor",
    "MTLCompileOptions"};

// Registers them in the class registry under the Metal framework (once).
void RegisterMetalClasses();
}
