#pragma once

#include "Runtime/Graphics/Mesh/VertexData.h"

class MeshVertexFormat;

// Billboard meshes: position, texture coordinate 0 and a four-component texture coordinate 1,
// in one stream.
ChannelLayout BuildBillboardChannelLayout();
// The billboard format and the billboard keyword and property names, made when the runtime
// initializes; null before and after.
MeshVertexFormat* GetBillboardVertexFormat();
void InitializeBillboardStartupState();
void CleanupBillboardStartupState();
