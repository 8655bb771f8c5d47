#include "Tools/DataGen/RunButtonContent.h"

#include "Content/Manifest.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Tools/DataGen/GameLevelContent.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace RB = Manifest::RunButton;

// How far (x, y) lies inside a rectangle with rounded corners centred on the texture, in pixels;
// negative outside.
float RunButtonInsidePlate(float x, float y, float half, float radius)
{
    const float qx = std::fabs(x) - (half - radius);
    const float qy = std::fabs(y) - (half - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
    return radius - outside;
}

// How far (x, y) lies inside the play mark (a triangle pointing right), in pixels.
float RunButtonInsidePlay(float x, float y, float size)
{
    // The edges: the left side, and the two slanted sides meeting at the tip.
    const float left = x + size * 0.45f;
    const float slope = 0.5f / 0.9f;
    const float norm = std::sqrt(1.0f + slope * slope);
    const float upper = (size * 0.5f - (y + slope * (x + size * 0.45f))) / norm;
    const float lower = (size * 0.5f + (y - slope * (x + size * 0.45f))) / norm;
    return std::min(left, std::min(upper, lower));
}

void RunButtonPut(uint8_t* p, const unsigned char (&colour)[3], float shade, uint8_t alpha)
{
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(colour[c] * shade, 0.0f, 255.0f)));
    p[3] = alpha;
}

Texture2D& MakeRunButtonTexture()
{
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    texture.Reset();
    texture.SetName(RB::kTexture);
    texture.InitTexture(RB::kSize, RB::kSize, 4, 0, 1, -1, nullptr, 2);
    texture.GetSettings().m_FilterMode = 1;
    uint8_t* pixels = texture.GetImageData()->pixels;
    const float half = RB::kSize * 0.5f;
    for (int y = 0; y < RB::kSize; ++y)
        for (int x = 0; x < RB::kSize; ++x)
        {
            const float px = float(x) + 0.5f - half;
            const float py = float(y) + 0.5f - half;
            uint8_t* p = pixels + (size_t(y) * RB::kSize + x) * 4;
            const float plate = RunButtonInsidePlate(px, py, half, RB::kCornerRadius);
            if (plate < 0.0f)
            {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            if (plate < RB::kOutline)
            {
                RunButtonPut(p, RB::kOutlineColour, 1.0f, 255);
                continue;
            }
            // Lit from above: lighter at the top, darker at the bottom, a bright rim inside the top edge.
            const float height = (py + half) / RB::kSize;
            float shade = 0.7f + 0.45f * height;
            if (py > half - RB::kOutline - 3.0f && plate < RB::kOutline + 3.0f)
                shade += 0.25f;
            const float mark = RunButtonInsidePlay(px, py, RB::kSize * 0.5f);
            if (mark >= 1.5f)
                RunButtonPut(p, RB::kMarkColour, 0.92f + 0.08f * height, 255);
            else if (mark >= 0.0f)
                RunButtonPut(p, RB::kOutlineColour, 1.0f, 255);
            else
                RunButtonPut(p, RB::kPlateColour, shade, 255);
        }
    return texture;
}
}

void AddRunButton(GameLevelContent& content, GameObject& widgetRoot, Material& spriteLook)
{
    Texture2D& texture = MakeRunButtonTexture();
    Sprite& sprite = *CreateObjectOfType<Sprite>();
    sprite.SetName(RB::kTexture);
    sprite.Initialize(Rectf(0, 0, float(RB::kSize), float(RB::kSize)), Vector2f(0.5f, 0.5f), float(RB::kSize) / RB::kWorldSize, Vector4f(0, 0, 0, 0));
    sprite.SetTexture(&texture);
    sprite.GenerateRectMesh();

    const float* at = Manifest::Level::kRunButton;
    GameObject& button = CreateGameObjectWithComponents(RB::kName, "Transform", nullptr);
    button.GetTransform().SetParent(&widgetRoot.GetTransform(), Transform::kKeepLocalValues);
    button.GetTransform().SetLocalPosition(Vector3f(at[0], at[1], at[2]));
    SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(button, TypeOf<SpriteRenderer>()));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(spriteLook.GetInstanceID(), 0);
    renderer.SetSprite(&sprite);
    content.objects.push_back(&button);
    content.objects.push_back(&button.GetTransform());
    content.objects.push_back(&renderer);
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
}
