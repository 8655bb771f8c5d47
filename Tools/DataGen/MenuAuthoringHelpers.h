#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

// A behaviour running the script class T on the object, its script the scene's asset of that
// class, written with the scene; the script instance, for its fields to be set.
template<class T>
T& AttachMenuScript(DailyMenuAuthoring& a, GameObject& gameObject)
{
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    gameObject.AttachComponentQuietly(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(&a.script(*T::StaticClass())), nullptr);
    a.add(behaviour);
    return *static_cast<T*>(behaviour->GetInstance());
}

// The script object of an engine object (a component's or an asset's wrapper), for references
// between the scene's scripts.
template<class T>
T* WrapOf(Object& object)
{
    return static_cast<T*>(Scripting::ScriptingWrapperFor(&object));
}

// A drawn picture on the object: the canvas as a texture and a sprite at the density, drawn in
// the menus' sprite look at the sorting order; the texture and sprite are the scene's assets.
inline SpriteRenderer& AddMenuPicture(DailyMenuAuthoring& a, GameObject& holder, const char* name, const SpriteArt::Canvas& canvas, float pixelsPerUnit, int order)
{
    Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name, texture, pixelsPerUnit);
    SpriteRenderer& renderer = SpriteArt::AttachSpriteRenderer(holder, sprite, *a.spriteLook);
    renderer.SetSortingOrder(order);
    a.asset(&texture);
    a.asset(&sprite);
    a.add(&renderer);
    return renderer;
}
