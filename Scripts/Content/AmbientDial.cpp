/*
 * Update compares all four channels exactly with the copy Start keeps, so an unchanged colour
 * causes no further engine call.
 */
#include "Scripts/Content/AmbientDial.h"

#include "Scripts/Engine/rendering/SpriteRenderer.h"

namespace Garage
{
void AmbientDial::Start()
{
    ZizavEngine::RenderSettings::set_ambientLight(colour);
    applied = colour;
    ++settings;
}

void AmbientDial::Update()
{
    if (colour.r == applied.r && colour.g == applied.g && colour.b == applied.b && colour.a == applied.a)
        return;
    Start();
}
}
