/*
 * Keeps the set of active GUI elements, draws them for a camera by z and finds the front-most one
 * under a point. Elements queue their arrival and departure; DrawElements applies the queue before
 * it draws, while the layer's HitTest only reads the set and so sees the elements as of the last
 * draw. One registry serves all layers and lives from the class's initialise hook to its cleanup
 * hook.
 */
#include "Runtime/Camera/effects/GUILayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

IMPLEMENT_OBJECT_CLASS(GUIElement)
IMPLEMENT_OBJECT_CLASS(GUILayer)

namespace
{
// Elements by instance ID, never by pointer; changes wait for the next draw.
struct GUIElementRegistry
{
    struct Change
    {
        bool add;
        int32_t instanceID;
    };
    std::set<int32_t> elements;
    std::vector<Change> pending;
};

// Null outside the registry's lifetime: queued changes are then dropped, nothing is drawn and
// nothing is hit.
GUIElementRegistry* s_Registry = nullptr;

void CreateRegistry()
{
    s_Registry = new GUIElementRegistry();
}

void DestroyRegistry()
{
    delete s_Registry;
    s_Registry = nullptr;
}

void Queue(bool add, int32_t instanceID)
{
    if (s_Registry != nullptr)
        s_Registry->pending.push_back(GUIElementRegistry::Change {add, instanceID});
}

// Needs a registry; the caller has checked for it.
void ApplyPendingChanges()
{
    // Replayed in the order they came, so the last change wins: a remove followed by an add leaves
    // the element in the set.
    for (const GUIElementRegistry::Change& change : s_Registry->pending)
    {
        if (change.add)
            s_Registry->elements.insert(change.instanceID);
        else
            s_Registry->elements.erase(change.instanceID);
    }
    s_Registry->pending.clear();
}

// Null when the ID finds no object or one of another class. Both callers skip null, so a stale ID
// in the set does no harm.
GUIElement* ElementOf(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<GUIElement>() ? static_cast<GUIElement*>(object) : nullptr;
}

// The local z, so a parent's depth does not change the order; without a transform it counts as 0.
float LocalZ(GUIElement& element)
{
    Transform* transform = element.GetGameObject().QueryTransform();
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool OnLayer(GUIElement& element, uint32_t mask)
{
    // Keeps the shift within 0 to 31, as shifting a 32-bit value further is undefined. Layer 2
    // tests bit value 4.
    const uint32_t layer = element.GetGameObject().GetLayer() & 31;
    return (mask & (1u << layer)) != 0;
}
}

void GUIElement::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    RegisterObjectClass<GUIElement>(133, "GUIElement", options);
}

GUIElement::GUIElement(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

void GUIElement::AddToManager()
{
    Queue(true, GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    Queue(false, GetInstanceID());
}

bool GUIElement::HitTest(const Vector3f& point, const Rectf& cameraRect)
{
    // The point must be relative to the camera rectangle's corner, as ComputeScreenRect's result
    // is. With x 10 and width 20 the hits run from 10 to just below 30, so elements side by side
    // never share a point.
    const Rectf r = ComputeScreenRect(cameraRect);
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

void GUILayer::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &CreateRegistry;
    options.cleanupClass = &DestroyRegistry;
    RegisterObjectClass<GUILayer>(92, "GUILayer", options);
}

GUILayer::GUILayer(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

void GUILayer::DrawElements(const Rectf& cameraRect, uint32_t cullingMask)
{
    if (s_Registry == nullptr)
        return;
    // Before the empty check, or the first elements would never get in.
    ApplyPendingChanges();
    if (s_Registry->elements.empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(s_Registry->elements.size());
    for (int32_t id : s_Registry->elements)
        if (GUIElement* element = ElementOf(id))
            elements.push_back(element);
    // Rising z paints the highest element last, over the others. Elements of equal z have no fixed
    // order, since std::sort is not stable.
    std::sort(elements.begin(), elements.end(), [](GUIElement* a, GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    GfxDevice& device = GetGfxDevice();
    // Elements are drawn with sRGB writing off; the device's setting is put back afterwards for
    // whatever draws next.
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (GUIElement* element : elements)
        if (OnLayer(*element, cullingMask))
            element->DrawElement(cameraRect);
    device.SetSRGBWrite(sRGBWrite);
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPosition)
{
    Camera* camera = GetGameObject().QueryComponent<Camera>();
    if (camera == nullptr || s_Registry == nullptr)
        return nullptr;
    const Rectf rect = camera->GetCameraRect();
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        return nullptr;
    const float vx = (screenPosition.x - rect.x) / rect.width;
    const float vy = (screenPosition.y - rect.y) / rect.height;
    // Written as a negation so that NaN is turned away too. With a rectangle at x 100 and 200
    // wide, screen x 150 gives 0.25 and becomes 50 in the point below.
    if (!(vx >= 0.0f && vx < 1.0f && vy >= 0.0f && vy < 1.0f))
        return nullptr;
    // The camera's own rectangle: the hit point and the element rectangles then share a size
    // whether or not the camera covers the whole screen.
    const Vector3f point(vx * rect.width, vy * rect.height, 0.0f);
    // Elements on layer 2 never receive hits.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    for (int32_t id : s_Registry->elements)
    {
        GUIElement* element = ElementOf(id);
        if (element == nullptr || !OnLayer(*element, mask) || !element->HitTest(point, rect))
            continue;
        const float z = LocalZ(*element);
        // Strictly greater: at equal z the lowest instance ID keeps the hit, because the set is
        // walked in rising order.
        if (z > bestZ)
        {
            bestZ = z;
            best = element;
        }
    }
    return best;
}
