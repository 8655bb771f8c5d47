#include "Scripts/Engine/SpriteRenderer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/SpriteAtlasManager.h"

namespace ZizavEngine
{
// Each member forwards to its internal call, registered under the bare name.
#define SPRITE_GETTER(Class, Type, Name)                                      \
    Type Class::get_##Name()                                                  \
    {                                                                         \
        DO2RUR_ICALL(Type (*)(Class*), "ZizavEngine." #Class "::get_" #Name); \
        return icall(this);                                                   \
    }
#define SPRITE_SETTER(Class, Type, Name)                                            \
    void Class::set_##Name(Type value)                                              \
    {                                                                               \
        DO2RUR_ICALL(void (*)(Class*, Type), "ZizavEngine." #Class "::set_" #Name); \
        icall(this, value);                                                         \
    }
#define SPRITE_STRUCT_GETTER(Class, Type, Name)                                               \
    Type Class::get_##Name()                                                                  \
    {                                                                                         \
        DO2RUR_ICALL(void (*)(Class*, Type*), "ZizavEngine." #Class "::INTERNAL_get_" #Name); \
        Type value {};                                                                        \
        icall(this, &value);                                                                  \
        return value;                                                                         \
    }
#define SPRITE_STRUCT_SETTER(Class, Type, Name)                                                     \
    void Class::set_##Name(Type value)                                                              \
    {                                                                                               \
        DO2RUR_ICALL(void (*)(Class*, const Type*), "ZizavEngine." #Class "::INTERNAL_set_" #Name); \
        icall(this, &value);                                                                        \
    }

SPRITE_GETTER(Renderer, bool, enabled)
SPRITE_SETTER(Renderer, bool, enabled)
SPRITE_GETTER(Renderer, std::int32_t, sortingOrder)
SPRITE_SETTER(Renderer, std::int32_t, sortingOrder)
SPRITE_STRUCT_GETTER(Renderer, Bounds, bounds)

SPRITE_STRUCT_GETTER(Sprite, Rect, rect)
SPRITE_STRUCT_GETTER(Sprite, Vector4, border)
SPRITE_GETTER(Sprite, float, pixelsPerUnit)
SPRITE_GETTER(Sprite, bool, packed)
SPRITE_STRUCT_GETTER(Sprite, Rect, textureRect)
SPRITE_STRUCT_GETTER(Sprite, Bounds, bounds)

Sprite* SpriteRenderer::get_sprite()
{
    DO2RUR_ICALL(Sprite * (*)(SpriteRenderer*), "ZizavEngine.SpriteRenderer::GetSprite_INTERNAL");
    return icall(this);
}
void SpriteRenderer::set_sprite(Sprite* value)
{
    DO2RUR_ICALL(void (*)(SpriteRenderer*, Sprite*), "ZizavEngine.SpriteRenderer::SetSprite_INTERNAL");
    icall(this, value);
}
SPRITE_STRUCT_GETTER(SpriteRenderer, Color, color)
SPRITE_STRUCT_SETTER(SpriteRenderer, Color, color)
SPRITE_GETTER(SpriteRenderer, bool, flipX)
SPRITE_SETTER(SpriteRenderer, bool, flipX)
SPRITE_GETTER(SpriteRenderer, bool, flipY)
SPRITE_SETTER(SpriteRenderer, bool, flipY)
SPRITE_GETTER(SpriteRenderer, std::int32_t, drawMode)
SPRITE_SETTER(SpriteRenderer, std::int32_t, drawMode)
SPRITE_STRUCT_GETTER(SpriteRenderer, Vector2, size)
SPRITE_STRUCT_SETTER(SpriteRenderer, Vector2, size)
SPRITE_GETTER(SpriteRenderer, std::int32_t, maskInteraction)
SPRITE_SETTER(SpriteRenderer, std::int32_t, maskInteraction)

#undef SPRITE_GETTER
#undef SPRITE_SETTER
#undef SPRITE_STRUCT_GETTER
#undef SPRITE_STRUCT_SETTER

void RegisterSpriteScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<Renderer>().Reg<Sprite>().Reg<SpriteRenderer>().Reg<U2D::SpriteAtlas>().Reg<U2D::SpriteAtlasManager>();
}
}

DO2RUR_DEFINE(ZizavEngine::Renderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Renderer")
DO2RUR_DEFINE(ZizavEngine::Sprite, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Sprite")
DO2RUR_DEFINE(ZizavEngine::SpriteRenderer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SpriteRenderer")
