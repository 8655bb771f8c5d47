#pragma once

#include "Runtime/GameCode/Behaviour.h"

// Marks a camera that draws lens flares: while enabled, the camera has a brightness per flare in
// the flare manager, starting at 0 so that flares fade in.
class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer, Behaviour)
public:
    FlareLayer(MemLabelId label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;
};
