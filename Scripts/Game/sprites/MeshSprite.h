#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The game's own sprites: entries of the game's sprite sheet (a keyed table of sheet records
// beside the sheet's texture and material) turned into textured quads on the object's mesh
// filter, sized in pixels of the 768-pixel reference screen (768 pixels are 20 world units), and
// the animator that plays named frame animations on them by swapping prebuilt frame meshes.
namespace ZizavEngine
{
class Material;
class Mesh;
class MeshFilter;
class Renderer;
class Texture2D;
}

namespace Cobblecart
{
class SpriteSheetRecord;

// The sprite sheet's table: its records by name, read from the name and value lists the data set
// gives it (19 values per record), with the sheet's texture and material.
class LocalizedTextTable : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LocalizedTextTable, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Texture2D*, texture)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, material)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, names)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, values)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<SpriteSheetRecord*>*, records)
    static constexpr std::int32_t kValuesPerRecord = 19;

    // The record of the name in this table; null for none.
    SpriteSheetRecord* Find(System::String* name);
    std::int32_t get_RecordCount();
    // The game's sheet: the level's own, else one made from its prefab among the resources.
    static LocalizedTextTable* get_Instance();
    // The record of the name in the game's sheet; null when there is no sheet or no such record.
    static SpriteSheetRecord* GetText(System::String* name);
    DO2RUR_END

private:
    void ReadRecords();
    // Static data is a root of the collector.
    static inline LocalizedTextTable* s_Instance = nullptr;
};

class MeshSprite;
class SpriteFrame;

class ScreenScale
{
public:
    // 768 pixels of the reference screen are 20 world units.
    static constexpr float kReferencePixels = 768.0f;
    static constexpr float kReferenceUnits = 20.0f;
    // The sprite's size in world units at the object's local scale.
    static ZizavEngine::Vector2 GetScaleFactor(MeshSprite* sprite);
};

class MeshSprite : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MeshSprite, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, spriteRenderer)
    DO2RUR_FIELD(Public, System::String*, spriteName)
    DO2RUR_FIELD(Public, float, scaleX)
    DO2RUR_FIELD(Public, float, scaleY)
    DO2RUR_FIELD(Public, std::int32_t, offsetX)
    DO2RUR_FIELD(Public, std::int32_t, offsetY)
    DO2RUR_FIELD(Public, bool, fitCollider)
    DO2RUR_FIELD(Public, std::int32_t, width)
    DO2RUR_FIELD(Public, std::int32_t, height)
    DO2RUR_FIELD(Public, std::int32_t, centreX)
    DO2RUR_FIELD(Public, std::int32_t, centreY)
    DO2RUR_FIELD(Public, ZizavEngine::Vector4, uvRect)
    DO2RUR_FIELD(Private, LocalizedTextTable*, sheet)
    // How many quads and texture-coordinate sets were written, for the game's observers.
    DO2RUR_FIELD(Private, std::int32_t, quadBuilds)
    DO2RUR_FIELD(Private, std::int32_t, uvWrites)

    void Ctor()
    {
        spriteName = System::String::New("");
        scaleX = 1.0f;
        scaleY = 1.0f;
        fitCollider = true;
    }
    DO2RUR_METHOD(Ctor)
    void Start() { RefreshFromSheet(); }
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    ZizavEngine::Renderer* GetRenderer();
    // Shows the entry: a new quad when its size or centre changed (or when forced), else only
    // new texture coordinates when its rectangle changed.
    void Apply(SpriteSheetRecord* entry, bool force);
    // The aspect and texture rectangle of the built quad, else of the named entry of the sheet.
    void GetUvInfo(float& aspect, ZizavEngine::Vector4& rect);
    // Shows a frame of the frame table: a quad of its drawn size at its place, with its texture
    // rectangle inset by its border.
    void ShowFrame(SpriteFrame* frame, bool force);
    // In play, shows the named entry of the loaded sheet.
    void RefreshFromSheet();
    // Throws the quad away and builds it anew from the sheet.
    void Rebuild();
    // Shows the sheet's sprite of the identifier; with refresh, its quad is built anew.
    void SetSprite(System::String* spriteId, bool refresh);
    // Whether this sprite writes its mesh and texture coordinates.
    virtual bool CanWriteMesh() { return true; }
    // The sheet entry's name, the sprite's identifier in the atlas.
    System::String* get_SpriteId() { return spriteName; }
    std::int32_t get_QuadBuilds() { return quadBuilds; }
    std::int32_t get_UvWrites() { return uvWrites; }
    DO2RUR_END

private:
    // A quad of the source size, centred by the offset in source pixels (the sprite's own offset
    // added), with the texture rectangle; the same rules for sheet entries and table frames.
    void Show(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t centreOffsetX, std::int32_t centreOffsetY, ZizavEngine::Vector4 rect,
        std::int32_t border, bool force);
    void BuildQuad(std::int32_t w, std::int32_t h, std::int32_t cx, std::int32_t cy);
    void WriteUvs(ZizavEngine::Vector4 rect, std::int32_t border, std::int32_t sourceWidth, std::int32_t sourceHeight);
    void FitCollider();
};

// One frame: of an animation (the sheet entry it shows and for how long), or of the frame
// table (its names, its pixel geometry and its texture rectangle).
class SpriteFrame : public System::Object
{
    DO2RUR_CLASS(SpriteFrame, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, spriteName)
    DO2RUR_FIELD(Public, float, duration)
    DO2RUR_FIELD(Public, float, endTime)
    DO2RUR_FIELD(Public, ZizavEngine::Mesh*, mesh)
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::String*, column2)
    DO2RUR_FIELD(Public, std::int32_t, reservedValue)
    DO2RUR_FIELD(Public, std::int32_t, rectX)
    DO2RUR_FIELD(Public, std::int32_t, rectY)
    DO2RUR_FIELD(Public, std::int32_t, rectWidth)
    DO2RUR_FIELD(Public, std::int32_t, rectHeight)
    DO2RUR_FIELD(Public, std::int32_t, pivotX)
    DO2RUR_FIELD(Public, std::int32_t, pivotY)
    DO2RUR_FIELD(Public, std::int32_t, trimX)
    DO2RUR_FIELD(Public, std::int32_t, trimY)
    DO2RUR_FIELD(Public, std::int32_t, width)
    DO2RUR_FIELD(Public, std::int32_t, height)
    DO2RUR_FIELD(Public, std::int32_t, column13)
    DO2RUR_FIELD(Public, std::int32_t, inset)
    DO2RUR_FIELD(Public, System::String*, extraText)
    DO2RUR_FIELD(Public, ZizavEngine::Rect, uvRect)
    void Ctor()
    {
        InitialiseSize();
        spriteName = System::String::New("");
    }
    void Ctor(System::String* frameName, float seconds)
    {
        InitialiseSize();
        spriteName = frameName;
        duration = seconds;
    }
    // A frame of the table, every value given.
    void Ctor(System::String* frameKey, System::String* frameName, System::String* second, std::int32_t reserved, std::int32_t x, std::int32_t y, std::int32_t w,
        std::int32_t h, std::int32_t pivotOffsetX, std::int32_t pivotOffsetY, std::int32_t trimOriginX, std::int32_t trimOriginY, std::int32_t drawnWidth,
        std::int32_t drawnHeight, std::int32_t thirteenth, std::int32_t border, System::String* extra, ZizavEngine::Rect rect)
    {
        InitialiseSize();
        key = frameKey;
        name = frameName;
        column2 = second;
        reservedValue = reserved;
        rectX = x;
        rectY = y;
        rectWidth = w;
        rectHeight = h;
        pivotX = pivotOffsetX;
        pivotY = pivotOffsetY;
        trimX = trimOriginX;
        trimY = trimOriginY;
        width = drawnWidth;
        height = drawnHeight;
        column13 = thirteenth;
        inset = border;
        extraText = extra;
        uvRect = rect;
    }
    DO2RUR_END

private:
    void InitialiseSize()
    {
        width = 16;
        height = 16;
        column13 = 16;
    }
};

class SpriteAnimation : public System::Object
{
    DO2RUR_CLASS(SpriteAnimation, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, bool, loop)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<SpriteFrame*>*, frames)
    void Ctor()
    {
        name = System::String::New("");
        frames = plat::do2rur::New<System::Collections::Generic::List<SpriteFrame*>>();
    }
    DO2RUR_END
};

// Called with the selector and the name of each animation it starts.
using AnimationStartedHandler = void (*)(System::Object* target, System::String* animationName);

class MeshSpriteSelector : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MeshSpriteSelector, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::Object*>*, startedTargets)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::intptr_t>*, startedHandlers)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<SpriteAnimation*>*, animations)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<MeshSpriteSelector*>*, followers)
    DO2RUR_FIELD(Public, bool, playOnStart)
    DO2RUR_FIELD(Public, System::String*, startAnimation)
    DO2RUR_FIELD(Public, bool, debugKeys)
    DO2RUR_FIELD(Private, MeshSprite*, sprite)
    DO2RUR_FIELD(Private, float, time)
    DO2RUR_FIELD(Private, std::int32_t, frameIndex)
    DO2RUR_FIELD(Private, SpriteAnimation*, current)
    DO2RUR_FIELD(Private, SpriteAnimation*, queued)
    DO2RUR_FIELD(Private, ZizavEngine::MeshFilter*, meshFilter)
    DO2RUR_FIELD(Private, bool, bound)

    void Ctor()
    {
        animations = plat::do2rur::New<System::Collections::Generic::List<SpriteAnimation*>>();
        followers = plat::do2rur::New<System::Collections::Generic::List<MeshSpriteSelector*>>();
        startAnimation = System::String::New("");
    }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    SpriteAnimation* SelectByName(System::String* animationName);
    void PlayNow(System::String* animationName);
    void Play(SpriteAnimation* animation);
    SpriteAnimation* FindByName(System::String* animationName);
    void CopyFrom(MeshSpriteSelector* other);
    // Builds every frame's mesh once from the sheet.
    void Bind(LocalizedTextTable* table);
    // One step of the clock by the seconds given (the update's step by the frame time).
    void Advance(float seconds);

    void add_animationStarted(System::Object* target, AnimationStartedHandler handler);
    void remove_animationStarted(System::Object* target, AnimationStartedHandler handler);
    SpriteAnimation* get_Current() { return current; }
    SpriteAnimation* get_Queued() { return queued; }
    std::int32_t get_FrameIndex() { return frameIndex; }
    bool get_IsBound() { return bound; }
    DO2RUR_END
};
}
