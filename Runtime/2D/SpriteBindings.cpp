// The native side of the sprite script API: each internal call resolves its script object to
// the engine object and runs one engine operation.
#include "Runtime/2D/SpriteBindings.h"

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteAtlas.h"
#include "Runtime/2D/SpriteAtlasManager.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cstring>

using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// Sprite
void Sprite_INTERNAL_get_rect(ScriptingObjectPtr self, void* out)
{
    // Structs go back through the caller's out pointer, while the getters of plain numbers, flags
    // and objects return their value directly.
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<Sprite>(self).GetRect());
}
void Sprite_INTERNAL_get_border(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<Sprite>(self).GetBorder());
}
float Sprite_get_pixelsPerUnit(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Sprite>(self).GetPixelsToUnits();
}
ScriptingObjectPtr Sprite_get_texture(ScriptingObjectPtr self)
{
    // The stored reference is resolved to a pointer here, then wrapped for the script. Binding a
    // sprite to an atlas replaces this texture, so a packed sprite reports the atlas texture and
    // not its own.
    return Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(ScriptingObjectToNativeOrRaise<Sprite>(self).GetRenderData().texture));
}
ScriptingObjectPtr Sprite_get_associatedAlphaSplitTexture(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(ScriptingObjectToNativeOrRaise<Sprite>(self).GetRenderData().alphaTexture));
}
bool Sprite_get_packed(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Sprite>(self).GetRenderData().IsPacked();
}
int Sprite_get_packingMode(ScriptingObjectPtr self)
{
    const SpriteRenderData& rd = ScriptingObjectToNativeOrRaise<Sprite>(self).GetRenderData();
    // The mode bit has a meaning only for a packed sprite, so an unpacked one raises instead of
    // reporting a mode it does not have.
    if (!rd.IsPacked())
        Scripting::RaiseZizavException("Sprite is not packed.");
    // The mode is bit 1 of the raw settings: a raw value of 3 gives 1, a raw value of 1 gives 0.
    return int((rd.settingsRaw >> 1) & 1u);
}
int Sprite_get_packingRotation(ScriptingObjectPtr self)
{
    const SpriteRenderData& rd = ScriptingObjectToNativeOrRaise<Sprite>(self).GetRenderData();
    // Same precondition as the packing mode: there is no rotation to report without an atlas
    // record.
    if (!rd.IsPacked())
        Scripting::RaiseZizavException("Sprite is not packed.");
    return rd.GetPackingRotation();
}
void Sprite_INTERNAL_get_textureRect(ScriptingObjectPtr self, void* out)
{
    const SpriteRenderData& rd = ScriptingObjectToNativeOrRaise<Sprite>(self).GetRenderData();
    // Raises only when bit 0 is set and bit 1 is clear, whatever the higher bits hold: raw 1 and 5
    // raise, 0 and 3 pass. Unlike the two getters above it does not ask for a packed sprite, so
    // one with raw settings 0 gets its rectangle.
    if ((rd.settingsRaw & 3u) == 1u)
        Scripting::RaiseZizavException("Sprite is not rectangle-packed. TextureRect is invalid.");
    Scripting::ValueTo(out, rd.textureRect);
}
void Sprite_INTERNAL_get_bounds(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<Sprite>(self).GetBounds());
}
// The DataUtility calls take the sprite as an ordinary argument in place of self, but resolve it
// in the same way, so a sprite that cannot be resolved raises here too.
void DataUtility_INTERNAL_CALL_GetOuterUV(ScriptingObjectPtr sprite, void* out)
{
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<Sprite>(sprite).GetOuterUV());
}
void DataUtility_INTERNAL_CALL_GetInnerUV(ScriptingObjectPtr sprite, void* out)
{
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<Sprite>(sprite).GetInnerUV());
}
void DataUtility_INTERNAL_CALL_GetPadding(ScriptingObjectPtr sprite, void* out)
{
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<Sprite>(sprite).GetPadding());
}
void DataUtility_Internal_GetMinSize(ScriptingObjectPtr sprite, void* out)
{
    const Vector4f& border = ScriptingObjectToNativeOrRaise<Sprite>(sprite).GetBorder();
    // The borders are stored as left, bottom, right, top, so the smallest size adds x to z and y
    // to w: a border of (4, 2, 6, 3) gives 10 by 5.
    Scripting::ValueTo(out, Vector2f(border.x + border.z, border.y + border.w));
}

// SpriteRenderer
ScriptingObjectPtr SpriteRenderer_GetSprite_INTERNAL(ScriptingObjectPtr self)
{
    // The renderer hands out an identifier, not a pointer; it is resolved anew on each read, and
    // the result of that is what gets wrapped.
    PPtr<Sprite> sprite;
    sprite.SetInstanceID(ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).GetSpriteID());
    return Scripting::ScriptingWrapperFor(static_cast<Sprite*>(sprite));
}
void SpriteRenderer_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    // The renderer has to resolve, but the sprite is optional: a null script sprite reaches
    // SetSprite as a null pointer, where an OrRaise lookup would have turned it into an error.
    ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).SetSprite(Scripting::OptionalOf<Sprite>(sprite));
}
void SpriteRenderer_INTERNAL_get_color(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).GetColor());
}
void SpriteRenderer_INTERNAL_set_color(ScriptingObjectPtr self, const void* value)
{
    // The template argument decides how the bytes behind the pointer are read, so it has to agree
    // with the struct the script side passes; the untyped pointer gives the compiler nothing to
    // check.
    ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).SetColor(Scripting::ValueFrom<ColorRGBAf>(value));
}
bool SpriteRenderer_get_flipX(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).GetFlipX();
}
void SpriteRenderer_set_flipX(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).SetFlipX(value);
}
bool SpriteRenderer_get_flipY(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).GetFlipY();
}
void SpriteRenderer_set_flipY(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).SetFlipY(value);
}
int SpriteRenderer_get_drawMode(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).GetDrawMode();
}
void SpriteRenderer_set_drawMode(ScriptingObjectPtr self, int value)
{
    // The mode crosses as a plain integer with no mapping here, so the script's values have to
    // stay equal to native ones such as kSpriteDrawModeTiled and kSpriteDrawModeSliced.
    ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).SetDrawMode(value);
}
void SpriteRenderer_INTERNAL_get_size(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo(out, ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).GetSize());
}
void SpriteRenderer_INTERNAL_set_size(ScriptingObjectPtr self, const void* value)
{
    ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).SetSize(Scripting::ValueFrom<Vector2f>(value));
}
int SpriteRenderer_get_maskInteraction(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).GetMaskInteraction();
}
void SpriteRenderer_set_maskInteraction(ScriptingObjectPtr self, int value)
{
    // Passed on as a plain integer like the draw mode, with the same need for matching values on
    // both sides.
    ScriptingObjectToNativeOrRaise<SpriteRenderer>(self).SetMaskInteraction(value);
}

// Atlases
bool SpriteAtlas_CanBindTo(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    // Resolved before the sprite is looked at, so an atlas that cannot be resolved raises even
    // when the sprite is null.
    SpriteAtlas& atlas = ScriptingObjectToNativeOrRaise<SpriteAtlas>(self);
    Sprite* target = Scripting::OptionalOf<Sprite>(sprite);
    // A null sprite is answered with false and not with an error.
    return target != nullptr && atlas.CanBindTo(*target);
}
void SpriteAtlasManager_Register(ScriptingObjectPtr atlas)
{
    SpriteAtlas* native = Scripting::OptionalOf<SpriteAtlas>(atlas);
    // The manager exists only between the engine's runtime initialization and clean-up; outside
    // that time the call does nothing. A null atlas is passed on as identifier 0, so Register
    // decides what to do with it.
    if (SpriteAtlasManager* manager = GetSpriteAtlasManager())
        manager->Register(native != nullptr ? native->GetInstanceID() : 0);
}
}

// Ties each script method to its function by the text "Namespace.Class::Method". A name has to
// match the script declaration exactly, and a function renamed here needs no change there.
void RegisterSpriteInternalCalls()
{
// The cast drops the function's type, so a parameter list that differs from the script declaration
// compiles without complaint. Change both sides together when a signature changes.
#define SPRITE_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    SPRITE_ICALL("ZizavEngine.Sprite::INTERNAL_get_rect", Sprite_INTERNAL_get_rect);
    SPRITE_ICALL("ZizavEngine.Sprite::INTERNAL_get_border", Sprite_INTERNAL_get_border);
    SPRITE_ICALL("ZizavEngine.Sprite::get_pixelsPerUnit", Sprite_get_pixelsPerUnit);
    SPRITE_ICALL("ZizavEngine.Sprite::get_texture", Sprite_get_texture);
    SPRITE_ICALL("ZizavEngine.Sprite::get_associatedAlphaSplitTexture", Sprite_get_associatedAlphaSplitTexture);
    SPRITE_ICALL("ZizavEngine.Sprite::get_packed", Sprite_get_packed);
    SPRITE_ICALL("ZizavEngine.Sprite::get_packingMode", Sprite_get_packingMode);
    SPRITE_ICALL("ZizavEngine.Sprite::get_packingRotation", Sprite_get_packingRotation);
    SPRITE_ICALL("ZizavEngine.Sprite::INTERNAL_get_textureRect", Sprite_INTERNAL_get_textureRect);
    SPRITE_ICALL("ZizavEngine.Sprite::INTERNAL_get_bounds", Sprite_INTERNAL_get_bounds);
    // These names carry the extra Sprites namespace of DataUtility, and the atlas names at the end
    // carry U2D; the class name alone would not match.
    SPRITE_ICALL("ZizavEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", DataUtility_INTERNAL_CALL_GetOuterUV);
    SPRITE_ICALL("ZizavEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", DataUtility_INTERNAL_CALL_GetInnerUV);
    SPRITE_ICALL("ZizavEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding", DataUtility_INTERNAL_CALL_GetPadding);
    SPRITE_ICALL("ZizavEngine.Sprites.DataUtility::Internal_GetMinSize", DataUtility_Internal_GetMinSize);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::GetSprite_INTERNAL", SpriteRenderer_GetSprite_INTERNAL);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::SetSprite_INTERNAL", SpriteRenderer_SetSprite_INTERNAL);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::INTERNAL_get_color", SpriteRenderer_INTERNAL_get_color);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::INTERNAL_set_color", SpriteRenderer_INTERNAL_set_color);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::get_flipX", SpriteRenderer_get_flipX);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::set_flipX", SpriteRenderer_set_flipX);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::get_flipY", SpriteRenderer_get_flipY);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::set_flipY", SpriteRenderer_set_flipY);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::get_drawMode", SpriteRenderer_get_drawMode);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::set_drawMode", SpriteRenderer_set_drawMode);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::INTERNAL_get_size", SpriteRenderer_INTERNAL_get_size);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::INTERNAL_set_size", SpriteRenderer_INTERNAL_set_size);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::get_maskInteraction", SpriteRenderer_get_maskInteraction);
    SPRITE_ICALL("ZizavEngine.SpriteRenderer::set_maskInteraction", SpriteRenderer_set_maskInteraction);
    SPRITE_ICALL("ZizavEngine.U2D.SpriteAtlas::CanBindTo", SpriteAtlas_CanBindTo);
    SPRITE_ICALL("ZizavEngine.U2D.SpriteAtlasManager::Register", SpriteAtlasManager_Register);
#undef SPRITE_ICALL
}
