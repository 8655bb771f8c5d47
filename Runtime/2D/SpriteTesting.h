/*
 * A test derives from SpriteTests, makes its textures, sprites and renderers through the Make
 * helpers, and reads back what was drawn from the device member. SetUp saves the graphics caps,
 * sets fixed limits and installs the device; TearDown destroys the remaining game objects while
 * that device is still current, then removes it and puts the caps back. Buffers deleted during a
 * test are parked in the device and released when the fixture itself is destroyed, so the bytes of
 * a recorded draw can be read after its owner has gone.
 */
#pragma once

// Test helpers for sprites: the sprite classes on the object system of the game object tests,
// a recording device whose dynamic vertex buffer draws through its buffers, and textures and
// sprites made in memory.

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteAtlas.h"
#include "Runtime/2D/SpriteAtlasManager.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

class SpriteRecordingDevice : public RecordingMeshDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return new GenericDynamicVBO(*this, GenericDynamicVBO::kModeAppend, 4096, 1024); }
    // The vertices a recorded draw reads, as bytes of its first stream.
    std::vector<uint8_t> DrawnVertices(size_t draw) const
    {
        // The draw index is not checked, so it must be below the number of recorded draws.
        const Draw& record = draws[draw];
        const std::vector<uint8_t>& bytes = Bytes(record.streams[0].buffer).bytes;
        const size_t stride = record.streams[0].stride;
        // Indexed draws start at baseVertex and others at firstVertex. With a stride of 20, a
        // start of 4 and 4 vertices, the result is bytes 80 up to 160. Both ends are clamped to
        // the buffer, so a draw reaching past it gives fewer bytes instead of reading out of
        // range.
        const size_t first = std::min(size_t(record.indexBuffer != nullptr ? record.range.baseVertex : record.range.firstVertex) * stride, bytes.size());
        const size_t end = std::min(first + size_t(record.range.vertexCount) * stride, bytes.size());
        return std::vector<uint8_t>(bytes.begin() + long(first), bytes.begin() + long(end));
    }
    // Draws keep their buffers alive until the device goes.
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        if (buffer != nullptr)
            retired.push_back(buffer);
    }
    ~SpriteRecordingDevice() override
    {
        // The base version is named explicitly because the override would push onto the vector
        // being walked and release nothing.
        for (GfxBuffer* buffer : retired)
            RecordingMeshDevice::DeleteBuffer(buffer);
    }

    std::vector<GfxBuffer*> retired;
};

class SpriteTests : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // Saved before the two limits below are overwritten, so that TearDown can restore the
        // whole structure for later tests.
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        dynamic_array<Object*> objects;
        Object::FindObjectsOfType(TypeOf<GameObject>(), objects);
        for (Object* object : objects)
            if (Object::IDToPointer(object->GetInstanceID()) != nullptr)
            {
                GameObject& gameObject = *static_cast<GameObject*>(object);
                // Children are left to the destruction of their root's hierarchy; an object
                // without a transform has no parent to ask for and is destroyed directly.
                if (gameObject.QueryTransform() == nullptr || gameObject.GetTransform().GetParent() == nullptr)
                    DestroyGameObjectHierarchy(gameObject);
            }
        GameObjectTest::TearDown();
        ReleaseMeshVertexFormatDeclarations();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    void RegisterTestClasses() override
    {
        // Base classes are registered ahead of the classes derived from them.
        Texture::RegisterClass();
        Texture2D::RegisterClass();
        Renderer::RegisterClass();
        Sprite::RegisterClass();
        SpriteAtlas::RegisterClass();
        SpriteRenderer::RegisterClass();
    }

    // An RGBA32 texture filled by colour(x, y), readable.
    template<class Colour>
    Texture2D& MakeTexture(int width, int height, Colour colour)
    {
        Texture2D& texture = *CreateObjectOfType<Texture2D>();
        texture.Reset();
        texture.InitTexture(width, height, 4, 0, 1, -1, nullptr, 2);
        texture.SetIsReadable(true);
        uint8_t* pixels = texture.GetImageData()->pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const ColorRGBA32 c = colour(x, y);
                // Rows are packed without padding: in a texture 16 wide, pixel (4, 4) starts at
                // byte (4 * 16 + 4) * 4 = 272.
                memcpy(pixels + (size_t(y) * width + x) * 4, &c, 4);
            }
        return texture;
    }
    Texture2D& MakeOpaqueTexture(int width, int height)
    {
        return MakeTexture(width, height, [](int, int) { return ColorRGBA32(255, 255, 255, 255); });
    }
    // A sprite over the whole texture (or rect) with a rect mesh.
    Sprite& MakeSprite(Texture2D* texture, const Rectf& rect, float pixelsPerUnit = 100.0f, const Vector2f& pivot = Vector2f(0.5f, 0.5f),
        const Vector4f& border = Vector4f(0, 0, 0, 0))
    {
        Sprite& sprite = *CreateObjectOfType<Sprite>();
        sprite.Initialize(rect, pivot, pixelsPerUnit, border);
        sprite.SetTexture(texture);
        sprite.GenerateRectMesh();
        // Comes last because loading checks the finished mesh's indices against its vertices.
        sprite.OnLoaded(0);
        return sprite;
    }
    SpriteRenderer& MakeRenderer(const char* name, Sprite* sprite)
    {
        GameObject& gameObject = MakeObject(name);
        SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(gameObject, TypeOf<SpriteRenderer>()));
        renderer.SetSprite(sprite);
        return renderer;
    }

    SpriteRecordingDevice device;
    GraphicsCaps savedCaps;
};
