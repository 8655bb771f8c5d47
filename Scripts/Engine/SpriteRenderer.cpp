/*
 * Binds the script-side renderer, sprite and line classes to engine calls and registers them with
 * the core module. Most accessors come from the property macros; the written-out ones bind an
 * engine name with ICALL and pass this as the first argument. No values are kept on this side, so
 * a getter asks the engine anew. The older LineRenderer forms are built from the newer setters,
 * and RegisterSpriteScriptClasses lists the classes whose definitions close the file.
 */
#include "Scripts/Engine/SpriteRenderer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/Graphics.h"
#include "Scripts/Engine/PropertyCalls.h"
#include "Scripts/Engine/SpriteAtlasManager.h"
#include "Scripts/Engine/Texture.h"

namespace ZizavEngine
{
// Bounds, Rect, Vector2, Vector4 and Color go through the STRUCT macros, plain bool, int and float
// values through the others; a new property needs the macro that fits its type.
ZIZAV_PROPERTY_GETTER(Renderer, bool, enabled)
ZIZAV_PROPERTY_SETTER(Renderer, bool, enabled)
ZIZAV_PROPERTY_GETTER(Renderer, std::int32_t, sortingOrder)
ZIZAV_PROPERTY_SETTER(Renderer, std::int32_t, sortingOrder)
ZIZAV_STRUCT_PROPERTY_GETTER(Renderer, Bounds, bounds)

ZIZAV_STRUCT_PROPERTY_GETTER(Sprite, Rect, rect)
ZIZAV_STRUCT_PROPERTY_GETTER(Sprite, Vector4, border)
ZIZAV_PROPERTY_GETTER(Sprite, float, pixelsPerUnit)
ZIZAV_PROPERTY_GETTER(Sprite, bool, packed)
ZIZAV_STRUCT_PROPERTY_GETTER(Sprite, Rect, textureRect)
ZIZAV_STRUCT_PROPERTY_GETTER(Sprite, Bounds, bounds)

Sprite* SpriteRenderer::get_sprite()
{
    // The bound names are GetSprite_INTERNAL and SetSprite_INTERNAL here, not the property's own
    // get_sprite and set_sprite.
    DO2RUR_ICALL(Sprite * (*)(SpriteRenderer*), "ZizavEngine.SpriteRenderer::GetSprite_INTERNAL");
    return icall(this);
}
void SpriteRenderer::set_sprite(Sprite* value)
{
    DO2RUR_ICALL(void (*)(SpriteRenderer*, Sprite*), "ZizavEngine.SpriteRenderer::SetSprite_INTERNAL");
    icall(this, value);
}
ZIZAV_STRUCT_PROPERTY_GETTER(SpriteRenderer, Color, color)
ZIZAV_STRUCT_PROPERTY_SETTER(SpriteRenderer, Color, color)
ZIZAV_PROPERTY_GETTER(SpriteRenderer, bool, flipX)
ZIZAV_PROPERTY_SETTER(SpriteRenderer, bool, flipX)
ZIZAV_PROPERTY_GETTER(SpriteRenderer, bool, flipY)
ZIZAV_PROPERTY_SETTER(SpriteRenderer, bool, flipY)
ZIZAV_PROPERTY_GETTER(SpriteRenderer, std::int32_t, drawMode)
ZIZAV_PROPERTY_SETTER(SpriteRenderer, std::int32_t, drawMode)
ZIZAV_STRUCT_PROPERTY_GETTER(SpriteRenderer, Vector2, size)
ZIZAV_STRUCT_PROPERTY_SETTER(SpriteRenderer, Vector2, size)
ZIZAV_PROPERTY_GETTER(SpriteRenderer, std::int32_t, maskInteraction)
ZIZAV_PROPERTY_SETTER(SpriteRenderer, std::int32_t, maskInteraction)

ZIZAV_PROPERTY_SETTER(LineRenderer, std::int32_t, positionCount)
ZIZAV_PROPERTY_SETTER(LineRenderer, bool, useWorldSpace)
ZIZAV_PROPERTY_SETTER(LineRenderer, float, startWidth)
ZIZAV_PROPERTY_SETTER(LineRenderer, float, endWidth)
void LineRenderer::SetPosition(std::int32_t index, Vector3 position)
{
    DO2RUR_ICALL(void (*)(LineRenderer*, std::int32_t, Vector3*), "ZizavEngine.LineRenderer::SetPosition_Injected");
    // The engine gets the address of this method's own copy, which is gone once the method
    // returns. The signature above must therefore say Vector3*, not Vector3.
    icall(this, index, &position);
}
void LineRenderer::set_startColor(Color value)
{
    DO2RUR_ICALL(void (*)(LineRenderer*, Color*), "ZizavEngine.LineRenderer::set_startColor_Injected");
    icall(this, &value);
}
void LineRenderer::set_endColor(Color value)
{
    DO2RUR_ICALL(void (*)(LineRenderer*, Color*), "ZizavEngine.LineRenderer::set_endColor_Injected");
    icall(this, &value);
}
void LineRenderer::SetWidth(float start, float end)
{
    // Two separate engine calls, start before end; there is no single call that sets the pair.
    set_startWidth(start);
    set_endWidth(end);
}
void LineRenderer::SetColors(Color start, Color end)
{
    set_startColor(start);
    set_endColor(end);
}

void RegisterSpriteScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    // Renderer is registered ahead of MeshRenderer, LineRenderer and SpriteRenderer, which derive
    // from it.
    a.Reg<Texture>().Reg<Texture2D>();
    a.Reg<Renderer>().Reg<MeshRenderer>().Reg<LineRenderer>().Reg<Sprite>().Reg<SpriteRenderer>().Reg<U2D::SpriteAtlas>().Reg<U2D::SpriteAtlasManager>();
}
}

DO2RUR_DEFINE(ZizavEngine::Renderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Renderer")
DO2RUR_DEFINE(ZizavEngine::Sprite, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Sprite")
DO2RUR_DEFINE(ZizavEngine::LineRenderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "LineRenderer")
DO2RUR_DEFINE(ZizavEngine::MeshRenderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "MeshRenderer")
DO2RUR_DEFINE(ZizavEngine::SpriteRenderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SpriteRenderer")
