#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class ActiveLightList;
class Renderer;
struct MessageIdentifier;

extern MessageIdentifier kOnWillRenderObject;

// Visible renderers are scanned in jobs of at least this many.
inline constexpr int kVisibleRendererScanItemsPerJob = 500;

// The visible renderers whose game objects asked for "OnWillRenderObject", in visible order.
void CollectWillRenderObjectRenderers(const dynamic_array<Renderer*>& visible, dynamic_array<Renderer*>& out);
// Sends "OnWillRenderObject" to each renderer's game object in list order. Renderers a receiver
// destroyed on the way are skipped.
void SendOnWillRenderObject(const dynamic_array<Renderer*>& list);
// Sends the message to the visible renderers that asked for it, then drops from the visible
// list the renderers the receivers destroyed, so nothing draws a dead renderer.
void RunWillRenderObjectCallbacks(dynamic_array<Renderer*>& visible);

// What culling the shadow casters of one shadow-casting visible light gathers.
struct ShadowCasterCullingRecord
{
    // The light's position in the active-light list.
    int lightIndex = -1;
    // Empty: grows by every caster found.
    Vector3f boundsMin = Vector3f(3.402823466e+38f, 3.402823466e+38f, 3.402823466e+38f);
    Vector3f boundsMax = Vector3f(-3.402823466e+38f, -3.402823466e+38f, -3.402823466e+38f);
    int casterCount = 0;
    int splitCount = 0;
};

// Lights from first to end that cast shadows each get a new record, holding their list position;
// the others the record index -1.
void AssignShadowCullingRecords(ActiveLightList& lights, dynamic_array<ShadowCasterCullingRecord>& records, int first, int end);
