/*
 * Plays the splash as a small state machine over one shared record, s_Splash, moving from idle
 * through the logos and a final fade to finished. UpdateSequence moves it on by elapsed time;
 * SplashScreenIsFinished and SplashScreenDraw both call it, so polling the splash can also advance
 * it. Selecting a logo copies what drawing needs (texture ID, aspect, tint, UVs, duration) into
 * the record, and SplashScreenDraw works out fades and zooms from the clock without storing them.
 * Textures and sprites are held by instance ID and looked up again at use, so a lookup may come
 * back null and is checked.
 */
#include "Runtime/Graphics/drawing/SplashScreen.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/engine/Splash.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/renderer/GraphicsHelperClear.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Utilities/EngineString.h"

#include <algorithm>
#include <cstring>

namespace
{
// SplashScreenDraw writes the same half second into its fade curve, so the two have to change
// together: a longer time here alone would leave the background invisible for the rest of the
// stage.
constexpr double kFadeOutDuration = 0.5;
// SelectLogo and GetSplashScreenLogosDuration both apply this floor and must agree, because the
// stages run one by one while the background zoom and the engine logo below are timed by the
// total.
constexpr double kMinimumLogoDuration = 2.0;
// Applies at both ends of a logo: the shortest one, 2 s, rises for 0.8 s, stands at full strength
// for 0.4 s and falls for 0.8 s.
constexpr float kLogoFadeSeconds = 0.8f;
constexpr uint32_t kSplashHideFlags = 61;
const ColorRGBAf kSplashWhite(1, 1, 1, 1);
const ColorRGBAf kSplashBlack(0, 0, 0, 1);

struct SplashSequenceState
{
    SplashScreenState state = kSplashScreenIdle;
    // Start of the current stage, which is one logo or the fade; sequenceStart keeps the start of
    // the whole run.
    double stageStart = 0.0;
    double stageDuration = 0.0;
    double sequenceStart = 0.0;
    bool paused = false;
    double pauseTime = 0.0;
    int logoIndex = 0;
    // 0 means that the stage has nothing to draw; it still takes its time.
    int32_t logoTexture = 0;
    float logoAspect = 1.0f;
    ColorRGBAf logoTint = kSplashWhite;
    Rectf logoUV;
    float totalLogoTime = 2.0f;
    float backgroundZoom = 0.0f;
    float logoZoom = 0.0f;
    // The engine logo is wanted but is not in the list, so it stands below the listed logos for
    // the whole logo phase instead of taking a turn.
    bool engineLogoBelow = false;
    int32_t engineLogo = 0;
    float engineLogoAspect = 1.0f;
    // Kept apart from the state because switching the splash off half-way ends it while the state
    // still says logos or fade.
    bool ended = false;
};
SplashSequenceState s_Splash;
// Made once and kept for the run.
int32_t s_SplashMaterial = 0;

const PlayerSettings* Settings()
{
    return GetPlayerSettingsIfExists();
}

Sprite* EngineLogoSprite()
{
    return PPtr<Sprite>::FromInstanceID(s_Splash.engineLogo);
}

Texture2D* SpriteTexture(const Sprite* sprite)
{
    return sprite != nullptr ? static_cast<Texture2D*>(sprite->GetRenderData().texture) : nullptr;
}

// The logo's rectangle on its texture, in texture coordinates.
Rectf SpriteUV(const Sprite& sprite, const Texture2D& texture)
{
    const Rectf& rect = sprite.GetRect();
    // The sprite's rectangle is in pixels: 256 x 128 at the origin of a 512 x 512 texture gives
    // (0, 0, 0.5, 0.25). The floor of 1 prevents a division by zero.
    const float width = float(std::max(texture.GetDataWidth(), 1)), height = float(std::max(texture.GetDataHeight(), 1));
    return Rectf(rect.x / width, rect.y / height, rect.width / width, rect.height / height);
}

float SpriteAspect(const Sprite& sprite)
{
    const Rectf& rect = sprite.GetRect();
    return rect.height != 0.0f ? rect.width / rect.height : 1.0f;
}

// The built-in engine logo, loaded as a sprite; null where the built-in resources lack it.
Sprite* LoadEngineLogo()
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const int32_t id = manager->InstanceIDForPathAndPathID(kBuiltinResourcesPath, Manifest::Splash::kEngineLogoSpriteID);
    // Having an ID does not prove that the logo exists, so it must be in memory already or
    // available from the manager before it is looked up.
    if (Object::IDToPointer(id) == nullptr && !manager->IsStoredObjectAvailable(id))
        return nullptr;
    return PPtr<Sprite>::FromInstanceID(id);
}

Material* SplashMaterial()
{
    if (Material* material = PPtr<Material>::FromInstanceID(s_SplashMaterial))
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(Manifest::Shaders::kGUITexture)) : nullptr;
    // Nothing is stored on failure, so the next call looks for the shader again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kSplashHideFlags);
    s_SplashMaterial = material->GetInstanceID();
    return material;
}

void SelectEngineLogo()
{
    const PlayerSettings* settings = Settings();
    const size_t index = size_t(s_Splash.logoIndex);
    // For a listed engine logo the index points at its own entry and that duration counts. With an
    // empty list the index is out of range, the duration is 0 and the floor makes it 2 s.
    const float duration = settings != nullptr && index < settings->m_SplashScreenLogos.size() ? settings->m_SplashScreenLogos[index].duration : 0.0f;
    s_Splash.stageDuration = std::max(double(duration), kMinimumLogoDuration);
    s_Splash.logoAspect = s_Splash.engineLogoAspect;
    Sprite* sprite = EngineLogoSprite();
    Texture2D* texture = SpriteTexture(sprite);
    s_Splash.logoTexture = texture != nullptr ? texture->GetInstanceID() : 0;
    // Only the engine logo is recoloured to suit the style; other logos are drawn with a white
    // tint, which keeps their own colours.
    s_Splash.logoTint = settings != nullptr && settings->m_SplashScreenLogoStyle != 0 ? kSplashWhite : kSplashBlack;
    if (texture != nullptr)
        s_Splash.logoUV = SpriteUV(*sprite, *texture);
}

bool SelectLogo(int index)
{
    const PlayerSettings* settings = Settings();
    // Running past the end of the list is how UpdateSequence learns that the logos are over. The
    // stage duration is left alone here, so the caller has to set the next one.
    if (settings == nullptr || index < 0 || size_t(index) >= settings->m_SplashScreenLogos.size())
    {
        s_Splash.logoTexture = 0;
        return false;
    }
    const SplashScreenLogo& entry = settings->m_SplashScreenLogos[size_t(index)];
    // Without the test against 0, an entry whose ID is 0 would match an engine logo that could not
    // be loaded.
    if (s_Splash.engineLogo != 0 && entry.logo.GetInstanceID() == s_Splash.engineLogo)
    {
        SelectEngineLogo();
        return true;
    }
    Sprite* sprite = PPtr<Sprite>::FromInstanceID(entry.logo.GetInstanceID());
    Texture2D* texture = SpriteTexture(sprite);
    // A missing sprite or texture still counts as a selected logo: the stage runs its full time
    // with only the background showing.
    s_Splash.logoTexture = texture != nullptr ? texture->GetInstanceID() : 0;
    if (texture != nullptr)
    {
        s_Splash.logoAspect = SpriteAspect(*sprite);
        s_Splash.logoTint = kSplashWhite;
        s_Splash.logoUV = SpriteUV(*sprite, *texture);
    }
    s_Splash.stageDuration = std::max(double(entry.duration), kMinimumLogoDuration);
    return true;
}

void BeginSequence()
{
    const double now = GetTimeSinceStartup();
    s_Splash.state = kSplashScreenLogos;
    s_Splash.stageStart = s_Splash.sequenceStart = now;
    // Stays 0 when there is no logo to select, so the first update goes straight on to the fade. A
    // selection below raises it to at least 2 s.
    s_Splash.stageDuration = 0.0;
    s_Splash.paused = false;
    s_Splash.ended = false;
    const PlayerSettings* settings = Settings();
    const int zoomMode = settings != nullptr ? settings->m_SplashScreenAnimation : 0;
    // Mode 1 uses fixed zoom strengths, mode 2 those of the settings, and other modes do not zoom.
    // Mode 2 cannot occur without settings, since the mode is then 0.
    s_Splash.backgroundZoom = zoomMode == 1 ? 0.2f : zoomMode == 2 ? settings->m_SplashScreenBackgroundAnimationZoom
                                                                   : 0.0f;
    s_Splash.logoZoom = zoomMode == 1 ? 0.6f : zoomMode == 2 ? settings->m_SplashScreenLogoAnimationZoom
                                                             : 0.0f;
    // Without the engine logo among the built-in resources the sequence still keeps its time;
    // that logo is then not drawn.
    Sprite* engineLogo = LoadEngineLogo();
    s_Splash.engineLogo = engineLogo != nullptr ? engineLogo->GetInstanceID() : 0;
    s_Splash.engineLogoAspect = engineLogo != nullptr ? SpriteAspect(*engineLogo) : 1.0f;
    // The result is not needed here; the call creates the material ahead of the first quad.
    SplashMaterial();
    s_Splash.totalLogoTime = float(GetSplashScreenLogosDuration());
    const bool showEngineLogo = settings != nullptr && settings->m_ShowZizavSplashLogo;
    bool listed = false;
    if (settings != nullptr && s_Splash.engineLogo != 0)
        for (const SplashScreenLogo& entry : settings->m_SplashScreenLogos)
            listed = listed || entry.logo.GetInstanceID() == s_Splash.engineLogo;
    s_Splash.engineLogoBelow = showEngineLogo && !listed;
    s_Splash.logoIndex = 0;
    if (!SelectLogo(0) && showEngineLogo)
    {
        // With no listed logo the engine logo takes the single stage itself. Leaving the flag on
        // would draw it a second time below.
        s_Splash.engineLogoBelow = false;
        SelectEngineLogo();
    }
}

// Moves on by at most one stage per call. The new stage starts at the current time, not at the
// planned end of the last one, so a late frame lengthens the sequence but does not skip a logo.
void UpdateSequence()
{
    if (s_Splash.paused)
        return;
    if (s_Splash.state == kSplashScreenIdle)
        BeginSequence();
    if (s_Splash.state == kSplashScreenFinished)
        return;
    const double now = GetTimeSinceStartup();
    // Narrowing the difference to float rounds away tiny errors of the double clock, so 1.9 s plus
    // 0.1 s counts as the full 2 s.
    if (float(now - s_Splash.stageStart) < s_Splash.stageDuration)
        return;
    if (s_Splash.state == kSplashScreenLogos)
    {
        ++s_Splash.logoIndex;
        if (!SelectLogo(s_Splash.logoIndex))
        {
            s_Splash.state = kSplashScreenFinalFade;
            s_Splash.stageDuration = kFadeOutDuration;
        }
    }
    else
        s_Splash.state = kSplashScreenFinished;
    s_Splash.stageStart = now;
}

void DrawQuad(const Rectf& rect, Texture2D* texture, const ColorRGBAf& color, const Rectf& uv)
{
    Material* material = SplashMaterial();
    if (material == nullptr || texture == nullptr)
        return;
    static const int s_MainTex = ShaderLab::GetPropertyID("_MainTex");
    material->SetTexture(s_MainTex, texture->GetInstanceID());
    const int channels = material->SetPass(0);
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(2, channels);
    // White at full alpha goes in as 0.5 in all four channels, so the shader has to double the
    // colour for it to come out whole.
    device.ImmediateColor(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f);
    // The corners run from the lower left up and round to the lower right, in the pixel
    // coordinates that SplashScreenDraw sets up.
    const float corners[4][4] = {{rect.x, rect.y, uv.x, uv.y}, {rect.x, rect.y + rect.height, uv.x, uv.y + uv.height},
        {rect.x + rect.width, rect.y + rect.height, uv.x + uv.width, uv.y + uv.height}, {rect.x + rect.width, rect.y, uv.x + uv.width, uv.y}};
    for (const float* corner : corners)
    {
        device.ImmediateTexCoordAll(corner[2], corner[3], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

void DrawLogo(const Rectf& area, Texture2D* texture, const Rectf& uv, const ColorRGBAf& tint, float aspect, float sizeFactor, double now,
    double start, double end, bool zoom, bool anchored)
{
    if (texture == nullptr)
        return;
    // The nearer end of the time span decides the fade: 0.4 s after the start or before the end
    // gives 0.5. Outside the span the value is negative and clamps to 0, so nothing is drawn.
    const float fade = std::clamp(float(std::min(now - start, end - now)) / kLogoFadeSeconds, 0.0f, 1.0f);
    if (fade == 0.0f)
        return;
    // The logo grows to its full size at the end of its time. With a strength of 0.6 and 2 s left
    // the factor is 1 / 1.06, about 0.94.
    const float z = zoom ? 1.0f / (1.0f + 0.05f * s_Splash.logoZoom * float(end - now)) : 1.0f;
    DrawQuad(SplashScreenLogoRect(area, aspect, sizeFactor, z, anchored), texture, ColorRGBAf(tint.r, tint.g, tint.b, fade), uv);
}

// The background texture for the screen's shape and its UV rectangle cropped to that shape;
// null without a landscape texture.
Texture2D* BackgroundTexture(const PlayerSettings& settings, float width, float height, Rectf& uv)
{
    Texture2D* landscape = PPtr<Texture2D>::FromInstanceID(settings.m_SplashScreenBackgroundLandscape.GetInstanceID());
    if (landscape == nullptr)
        return nullptr;
    Texture2D* portrait = PPtr<Texture2D>::FromInstanceID(settings.m_SplashScreenBackgroundPortrait.GetInstanceID());
    // A square screen takes the landscape texture.
    const bool usePortrait = portrait != nullptr && height > width;
    Texture2D* texture = usePortrait ? portrait : landscape;
    const float aspect = usePortrait ? settings.m_SplashScreenBackgroundPortraitAspect : settings.m_SplashScreenBackgroundLandscapeAspect;
    uv = usePortrait ? settings.m_SplashScreenBackgroundPortraitUvs : settings.m_SplashScreenBackgroundLandscapeUvs;
    // The screen is wider than the picture, so top and bottom are cut equally. With aspect 1 on
    // 2000 x 1000 the full UV height shrinks to 0.5 and starts at 0.25. The other branch cuts left
    // and right in the same way.
    if (width > aspect * height)
    {
        const float scaled = uv.height * aspect * height / width;
        uv.y += (uv.height - scaled) * 0.5f;
        uv.height = scaled;
    }
    else if (aspect * height != 0.0f)
    {
        const float scaled = uv.width * width / (aspect * height);
        uv.x += (uv.width - scaled) * 0.5f;
        uv.width = scaled;
    }
    return texture;
}
}

bool IsSplashScreenEnabled()
{
    const PlayerSettings* settings = Settings();
    return settings != nullptr && settings->m_ShowZizavSplashScreen;
}

double GetSplashScreenLogosDuration()
{
    double total = 0.0;
    if (const PlayerSettings* settings = Settings())
        for (const SplashScreenLogo& logo : settings->m_SplashScreenLogos)
            total += std::max(double(logo.duration), kMinimumLogoDuration);
    return std::max(total, kMinimumLogoDuration);
}

void SplashScreenBegin()
{
    BeginSequence();
}

bool SplashScreenIsPastLogos()
{
    // Relies on the order of the enum's values and does not advance the sequence.
    return s_Splash.state > kSplashScreenLogos;
}

bool SplashScreenIsFinished()
{
    // Turning the splash off ends it.
    if (!IsSplashScreenEnabled() || s_Splash.state == kSplashScreenFinished)
        return true;
    // Asking must not start the sequence; SplashScreenBegin or the first draw does that.
    if (s_Splash.state == kSplashScreenIdle)
        return false;
    UpdateSequence();
    return s_Splash.state == kSplashScreenFinished;
}

void SplashScreenBeginFinalFade()
{
    // Works from any state, idle included, and skips the logos that remain.
    s_Splash.state = kSplashScreenFinalFade;
    s_Splash.stageDuration = kFadeOutDuration;
    s_Splash.stageStart = GetTimeSinceStartup();
}

void SplashScreenHoldTimer(bool hold)
{
    // A repeated hold would overwrite pauseTime and lose the time already held; a repeated release
    // would shift the stage twice.
    if (hold == s_Splash.paused)
        return;
    const double now = GetTimeSinceStartup();
    if (hold)
        s_Splash.pauseTime = now;
    else
        s_Splash.stageStart += now - s_Splash.pauseTime;
    s_Splash.paused = hold;
}

SplashScreenState GetSplashScreenState()
{
    return s_Splash.state;
}

ColorRGBAf SplashScreenBackgroundColor(const ColorRGBAf& color, int logoStyle, float overlayOpacity, bool hasTexture)
{
    if (hasTexture)
        return kSplashWhite;
    ColorRGBAf c = color;
    if (overlayOpacity <= 0.0f)
        return c;
    if (logoStyle == 1)
    {
        const float m = std::max({c.r, c.g, c.b});
        if (m > 0.5f)
        {
            // At full opacity this brings the brightest channel down to 0.5. White gives t = 0.5
            // and so a 0.5 grey, with alpha 0.5 + 1 * 0.5 = 1. Colours at or below 0.5 are left
            // alone, which keeps t positive.
            const float t = overlayOpacity * (1.0f - 0.5f / m);
            c = ColorRGBAf(c.r * (1.0f - t), c.g * (1.0f - t), c.b * (1.0f - t), t + c.a * (1.0f - t));
        }
    }
    else
    {
        const float m = std::min({c.r, c.g, c.b});
        if (m < 0.5f)
        {
            // The mirror case lifts the darkest channel to 0.5 at full opacity: 0.2 gives t =
            // 0.375 and 0.375 + 0.2 * 0.625 = 0.5.
            const float t = overlayOpacity * (1.0f - 0.5f / (1.0f - m));
            c = ColorRGBAf(t + c.r * (1.0f - t), t + c.g * (1.0f - t), t + c.b * (1.0f - t), t + c.a * (1.0f - t));
        }
    }
    return c;
}

Rectf SplashScreenLogoRect(const Rectf& area, float aspect, float sizeFactor, float zoom, bool anchored)
{
    const float bandWidth = zoom * sizeFactor * area.width, bandHeight = zoom * sizeFactor * area.height;
    const float x0 = area.x + (area.width - bandWidth) * 0.5f;
    // An anchored band sits on the area's lower edge; otherwise it is centred.
    const float y0 = anchored ? area.y : area.y + (area.height - bandHeight) * 0.5f;
    float width = bandWidth, height = bandWidth / aspect;
    // The band's height is the limit here. A 1200 x 864 band with aspect 0.5 gives 432 x 864; with
    // aspect 2 its width is the limit, giving 1200 x 600.
    if (bandHeight * aspect < bandWidth)
    {
        width = bandHeight * aspect;
        height = bandHeight;
    }
    return Rectf(x0 + bandWidth * 0.5f - width * 0.5f, y0 + bandHeight * 0.5f - height * 0.5f, width, height);
}

void SplashScreenDraw(bool beforeFadeOut)
{
    // Comes before the device checks so that the sequence keeps its time even when nothing can be
    // drawn.
    UpdateSequence();
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsValidState())
    {
        device.HandleInvalidState();
        return;
    }
    // The caller may already be inside a frame; only a frame begun here is ended here.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const PlayerSettings* settings = Settings();
    const ColorRGBAf settingsColor = settings != nullptr ? settings->m_SplashScreenBackgroundColor : kSplashBlack;
    if (beforeFadeOut)
        GraphicsHelper::Clear(7, settingsColor, 1.0f, 0);

    const float width = float(device.GetCurrentTargetWidth()), height = float(device.GetCurrentTargetHeight());
    // The quads are placed through the device's own matrices, so these are put back at the end for
    // whatever draws next.
    const Matrix4x4f savedWorld = device.GetWorldMatrix(), savedView = device.GetViewMatrix(), savedProjection = device.GetProjectionMatrix();
    Matrix4x4f pixels;
    pixels.SetOrtho(0.0f, width, 0.0f, height, -1.0f, 100.0f);
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    device.SetProjectionMatrix(pixels);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    const double now = GetTimeSinceStartup();
    if (s_Splash.state != kSplashScreenFinished && settings != nullptr)
    {
        Rectf backgroundUV(0, 0, 1, 1);
        Texture2D* background = BackgroundTexture(*settings, width, height, backgroundUV);
        ColorRGBAf color = SplashScreenBackgroundColor(settingsColor, settings->m_SplashScreenLogoStyle, settings->m_SplashScreenOverlayOpacity, background != nullptr);
        if (s_Splash.state == kSplashScreenFinalFade && !s_Splash.paused)
        {
            // A smoothstep from opaque to clear: after 0.125 s x is 0.25 and the alpha about 0.84.
            const float x = std::clamp(2.0f * float(std::min(now - s_Splash.stageStart, 0.5)), 0.0f, 1.0f);
            color.a = 1.0f - x * x * (3.0f - 2.0f * x);
        }
        if (background != nullptr)
        {
            const float k = 0.05f * s_Splash.backgroundZoom, total = s_Splash.totalLogoTime;
            // Starts at 1 and shrinks the UV rectangle about its centre, so the picture seems to
            // come closer. With strength 0.2 and 4 s of logos it reaches 1 / 1.04 when they end.
            const float scale = (1.0f + k * (total - float(now - s_Splash.sequenceStart))) / (1.0f + k * total);
            const float cx = backgroundUV.x + backgroundUV.width * 0.5f, cy = backgroundUV.y + backgroundUV.height * 0.5f;
            backgroundUV = Rectf(cx - backgroundUV.width * scale * 0.5f, cy - backgroundUV.height * scale * 0.5f, backgroundUV.width * scale, backgroundUV.height * scale);
        }
        else
            background = builtintex::GetWhiteTexture();
        DrawQuad(Rectf(0, 0, width, height), background, color, backgroundUV);

        if (s_Splash.state == kSplashScreenLogos)
        {
            const float m = std::min(width, height);
            // The box shares the screen's centre; on 1080 x 1920 it is (0, 210, 1080, 1500).
            const Rectf box((width - m) / 4.0f, (height - m) / 4.0f, (width + m) / 2.0f, (height + m) / 2.0f);
            Texture2D* logo = PPtr<Texture2D>::FromInstanceID(s_Splash.logoTexture);
            const double stageEnd = s_Splash.stageStart + s_Splash.stageDuration;
            Sprite* engineSprite = EngineLogoSprite();
            Texture2D* engineTexture = SpriteTexture(engineSprite);
            if (s_Splash.engineLogoBelow)
            {
                // The listed logo stands on the screen's middle line, leaving the lower half to
                // the engine logo.
                DrawLogo(Rectf(box.x, height / 2.0f, box.width, height / 2.0f), logo, s_Splash.logoUV, s_Splash.logoTint, s_Splash.logoAspect, 0.8f, now,
                    s_Splash.stageStart, stageEnd, true, true);
                if (engineTexture != nullptr)
                {
                    const ColorRGBAf tint = settings->m_SplashScreenLogoStyle != 0 ? kSplashWhite : kSplashBlack;
                    // Timed by the whole logo phase, so it does not fade out and in again as the
                    // logos above it change.
                    DrawLogo(Rectf(box.x, box.y + 0.275f * box.height - 0.105f * m, box.width, 0.21f * m), engineTexture, SpriteUV(*engineSprite, *engineTexture),
                        tint, s_Splash.engineLogoAspect, 1.0f, now, s_Splash.sequenceStart, s_Splash.sequenceStart + s_Splash.totalLogoTime, false, false);
                }
            }
            else if (logo != nullptr && logo == engineTexture)
                DrawLogo(Rectf(box.x, box.y + box.height / 2.0f - 0.105f * m, box.width, 0.21f * m), logo, s_Splash.logoUV, s_Splash.logoTint, s_Splash.logoAspect,
                    1.0f, now, s_Splash.stageStart, stageEnd, true, false);
            else
                DrawLogo(box, logo, s_Splash.logoUV, s_Splash.logoTint, s_Splash.logoAspect, 0.8f, now, s_Splash.stageStart, stageEnd, true, false);
        }
    }

    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    if (beganFrame)
        device.EndFrame();
}

bool IsSplashScreenActive()
{
    return IsSplashScreenEnabled() && s_Splash.state != kSplashScreenIdle && !s_Splash.ended;
}

void SplashScreenFrame()
{
    if (SplashScreenIsFinished())
    {
        SplashScreenEnd();
        return;
    }
    // The fade must not clear, or what was drawn underneath could not show through as the alpha
    // falls.
    SplashScreenDraw(s_Splash.state < kSplashScreenFinalFade);
}

void SplashScreenEnd()
{
    s_Splash.engineLogo = 0;
    s_Splash.ended = true;
}

void ResetSplashScreen()
{
    // The material's ID lies outside the record, so the material is used again after a reset.
    s_Splash = SplashSequenceState();
}
