#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// A screen-space element that a camera with a GUI layer draws over its image. Its transform's
// x and y are fractions of the camera's pixel rectangle; z orders the elements.
class GUIElement : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUIElement, Behaviour)
public:
    GUIElement(MemLabelId label, ObjectCreationMode mode);

    // Active elements join the registry at the next draw of any layer.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws the element for a camera whose pixel rectangle is given.
    virtual void DrawElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels from the camera rectangle's lower-left corner, y up.
    virtual Rectf ComputeScreenRect(const Rectf& cameraRect) = 0;
    // Left and bottom edges inside, right and top outside.
    bool HitTest(const Vector3f& point, const Rectf& cameraRect);
};

// Draws every registered element for its camera, back to front by z.
class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour)
public:
    GUILayer(MemLabelId label, ObjectCreationMode mode);

    // The camera finds the layer on its game object: nothing to enter.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Applies the registry's pending changes, then draws the elements on a layer of the mask.
    static void DrawElements(const Rectf& cameraRect, uint32_t cullingMask);
    // The front-most element under a screen point of the layer's camera, or null.
    GUIElement* HitTest(const Vector3f& screenPosition);
};
