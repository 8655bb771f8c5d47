// The frame benchmark's lit test scene: its ground and crates in the lit material under a sun and a
// lamp, and the same scene shadowed by the sun alone, each beside a raw GL program drawing the
// same lit triangles with the same lighting (and, shadowed, through a depth map of the same size).
#include "FrameBenchScenes.h"

namespace framebench
{
// The first EnterLitTestScene makes one rig and later entries reuse it. Placement, range and
// colour are set at creation, while the enabled flags, the sun's shadow type and the quality level
// are set again on each entry.
struct LitRig
{
    Light sun;
    Light lamp;
    // Index of the quality level with one pixel light, or -1 until the search in EnterLitTestScene
    // has found it.
    int quality = -1;
    // The level that was current on entry, which LeaveLitTestScene puts back.
    int sceneQuality = 0;
};
// Null until an entry gets as far as building it, so LeaveLitTestScene checks for null.
std::unique_ptr<LitRig> s_LitRig;
// The unshadowed pair's capture, filled once by whichever of its two benchmarks runs first and
// then replayed by the raw one.
CapturedScene s_LitScene;
constexpr float kLampRange = 30.0f;

// The lit material in the crate's colour: the data set's when it is loaded, else one made from
// its shader (a fresh scene load may have unloaded it).
Material* LitMaterial()
{
    // EnterLitTestScene assigns the result to renderers and CaptureLitScene later calls this again
    // to pick out their draws, so both calls must reach the same material. The search by name
    // comes before creation for that reason.
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Material>(), found);
    for (Object* object : found)
        if (std::string(object->GetName()) == Manifest::Materials::kLitCrate)
            return static_cast<Material*>(object);
    // A missing mapper and a missing shader end alike in a null return, which EnterLitTestScene
    // turns into its failure text.
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(Manifest::Shaders::kDiffuse)) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* made = Material::CreateMaterial(shader, 0);
    // The name is what lets the search above find this material on the next call instead of making
    // a second one.
    made->SetName(Manifest::Materials::kLitCrate);
    // The colour comes from the entry named kCrate, not kLitCrate. With no such entry the material
    // keeps the colour it was created with.
    for (const Manifest::Materials::LevelMaterial& entry : Manifest::Materials::kLevelMaterials)
        if (std::string(entry.name) == Manifest::Materials::kCrate)
            made->SetColor(ShaderLab::GetPropertyID("_Color"), entry.color);
    return made;
}

// The test scene afresh, in the lit material and with the rig's lights on. Null with the reason
// when any of it fails.
const char* EnterLitTestScene(Player& player, bool shadowed)
{
    // Loading comes first because the material search and the FindRoot calls below need the new
    // scene's objects. Several returns below come after state has changed, so a caller runs
    // LeaveLitTestScene after a failure too.
    if (const char* failed = LoadSceneAfresh(player, Manifest::kTestScene))
        return failed;
    Material* lit = LitMaterial();
    if (lit == nullptr)
        return "the data set has no lit material";
    if (s_LitRig == nullptr)
    {
        s_LitRig = std::make_unique<LitRig>();
        Matrix4x4f down(Matrix4x4f::identity);
        // The third axis is the direction the light shines along, here (0, -1, 0), straight down.
        // CaptureLitScene negates it to (0, 1, 0), so ground with an upward normal gets a dot
        // product of 1, the full sun.
        down.SetBasis(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
        s_LitRig->sun.SetMatricesFromTransform(down);
        s_LitRig->sun.SetIntensity(0.6f);
        s_LitRig->lamp.SetType(kLightPoint);
        s_LitRig->lamp.SetRange(kLampRange);
        s_LitRig->lamp.SetColor(ColorRGBAf(1.0f, 0.8f, 0.6f, 1.0f));
        Matrix4x4f at(Matrix4x4f::identity);
        at.SetPosition(Vector3f(-3.0f, 3.0f, -4.0f));
        s_LitRig->lamp.SetMatricesFromTransform(at);
    }
    QualitySettings* quality = FindQualitySettings();
    if (quality == nullptr)
        return "no quality settings";
    // The test on s_LitRig->quality both stops at the first match and skips the search on later
    // entries. With pixel light counts 0, 0, 1, 2 it settles on index 2. DrawLitFrames has a
    // single additive pass per renderer, so the player must not be at a level that spends its
    // light budget differently.
    for (size_t i = 0; i < quality->GetLevels().size() && s_LitRig->quality < 0; ++i)
        if (quality->GetLevels()[i].pixelLightCount == 1)
            s_LitRig->quality = int(i);
    if (s_LitRig->quality < 0)
        return "no quality level with one pixel light";
    // Read before the switch below, or the benchmark's own level would be stored as the one to
    // restore. For the same reason each entry needs its LeaveLitTestScene before the next entry.
    s_LitRig->sceneQuality = quality->GetCurrentIndex();
    quality->SetCurrentIndex(s_LitRig->quality);
    namespace Garage = Manifest::Garage;
    // A name with no root object, or an object with no MeshRenderer, is passed over without
    // failing; CaptureLitScene later reports the case where nothing at all was drawn in the
    // material.
    std::vector<const char*> names = {Garage::kGround};
    names.insert(names.end(), std::begin(Garage::kCrates), std::end(Garage::kCrates));
    for (const char* name : names)
        if (GameObject* object = FindRoot(name))
            if (auto* renderer = object->QueryComponent<MeshRenderer>())
                RendererSetMaterial(*renderer, lit);
    // The shadowed pair: the sun alone, casting hard shadows at the level's shadow settings.
    s_LitRig->sun.SetShadowType(shadowed ? 1 : 0);
    // GetCurrent reads the level selected above, so this check has to follow SetCurrentIndex.
    if (shadowed && quality->GetCurrent().shadows == 0)
        return "the quality level with one pixel light draws no shadows";
    s_LitRig->sun.SetEnabled(true);
    // With the lamp off the shadowed scene needs no additive pass, which is why DrawShadowedFrames
    // has none.
    s_LitRig->lamp.SetEnabled(!shadowed);
    // The settling frames run after the level, materials and lights are all in place, so the
    // changes take effect before a caller times or captures anything.
    return player.harness->Frames(kSettleFrames) ? nullptr : "the player ended";
}

// Undoes the lights, the shadow type and the quality level. The lit material stays on the
// renderers, since the next entry loads the scene afresh.
void LeaveLitTestScene()
{
    if (s_LitRig == nullptr)
        return;
    s_LitRig->sun.SetEnabled(false);
    s_LitRig->sun.SetShadowType(0);
    s_LitRig->lamp.SetEnabled(false);
    if (QualitySettings* quality = FindQualitySettings())
        quality->SetCurrentIndex(s_LitRig->sceneQuality);
}

// Must run between EnterLitTestScene and LeaveLitTestScene, after at least one frame, because it
// reads the live lights and the last frame's draw count. Once a scene is captured, further calls
// return at once and keep the first recipe.
const char* CaptureLitScene(CapturedScene& scene)
{
    if (scene.captured)
        return nullptr;
    const Camera* camera = ScreenCamera();
    if (camera == nullptr)
        return "the test scene has no camera on the screen";
    // LitMaterial finds by name the material that the renderers were given, and the recipe's lit
    // list is gathered against it.
    scene.recipe = CaptureRecipe(*camera, LitMaterial());
    if (scene.recipe.lit.empty())
        return "nothing was drawn in the lit material";
    LitLights& lights = scene.recipe.lights;
    const SharedLightData& sun = s_LitRig->sun.GetState();
    const SharedLightData& lamp = s_LitRig->lamp.GetState();
    // Indexing from the first component relies on x, y, z and r, g, b lying side by side as
    // floats. The sun's forward is negated because the shaders take the dot product of the normal
    // with a vector pointing towards the light. The final colours are copied because the shaders
    // have no intensity uniform.
    for (int c = 0; c < 3; ++c)
    {
        lights.sunDirection[c] = -(&sun.forward.x)[c];
        lights.sunColor[c] = (&sun.finalColor.r)[c];
        lights.lampPosition[c] = (&lamp.position.x)[c];
        lights.lampColor[c] = (&lamp.finalColor.r)[c];
    }
    lights.lampRange = lamp.range;
    // The sky colour alone stands for ambient, matching the single ambient uniform of the raw
    // shaders. Without render settings the recipe's value is left as it was.
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        for (int c = 0; c < 3; ++c)
            lights.ambient[c] = (&settings->m_AmbientSkyColor.r)[c];
    scene.playerDraws = GetRenderManager().GetLastDrawCount();
    // Set last, so that a failure above leaves the scene uncaptured and a later call tries again.
    scene.captured = true;
    return nullptr;
}

// Hands TimeSceneFrames three steps, to enter, capture and leave, and adds counters only when it
// succeeds. The capture made here also spares Frames_LitRawGL its own scene load if that runs
// later.
void Frames_LitPlayer(benchmark::State& state)
{
    if (!TimeSceneFrames(
            state, [](Player& player) { return EnterLitTestScene(player); }, [] { return CaptureLitScene(); }, [] { LeaveLitTestScene(); }))
        return;
    state.counters["draws/frame"] = s_LitScene.playerDraws;
    state.counters["lit/frame"] = double(s_LitScene.recipe.lit.size());
    // One iteration covers kFrames frames, so the item rate reads as frames per second.
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Positions arrive already in clip space, so no matrix is applied; world position and normal are
// passed on for lighting alone. Base and additive programs share this shader, which gives both
// passes identical depths, as the additive pass needs.
const char* const kLitVertex = "#version 300 es\n"
                               "in vec4 clip;\n"
                               "in vec3 world;\n"
                               "in vec3 normal;\n"
                               "out vec3 vWorld;\n"
                               "out vec3 vNormal;\n"
                               "void main() { vWorld = world; vNormal = normal; gl_Position = clip; }\n";
// The base pass: ambient and the sun; the additive pass: the lamp with the engine's falloff.
const char* const kLitBaseFragment = "#version 300 es\n"
                                     "precision mediump float;\n"
                                     "uniform vec4 color;\n"
                                     "uniform vec3 ambient;\n"
                                     "uniform vec3 sunDirection;\n"
                                     "uniform vec3 sunColor;\n"
                                     "in vec3 vWorld;\n"
                                     "in vec3 vNormal;\n"
                                     "out vec4 outColor;\n"
                                     "void main() {\n"
                                     "  float d = max(0.0, dot(normalize(vNormal), sunDirection));\n"
                                     "  outColor = vec4(color.rgb * (ambient + sunColor * d), color.a);\n"
                                     "}\n";
// Here q is the squared distance over the squared range. At range 30, a point 15 away has q =
// 0.25, giving 1 / 7.25, about 0.138, with the fade clamped to 1. The fade starts at distance 24
// (q = 0.64), is about 0.53 at 27 (q = 0.81) and reaches 0 at 30, so the light ends without a
// visible edge. Alpha is 0 so that adding this pass leaves the target's alpha alone.
const char* const kLitAddFragment = "#version 300 es\n"
                                    "precision highp float;\n"
                                    "uniform vec4 color;\n"
                                    "uniform vec3 lampPosition;\n"
                                    "uniform vec3 lampColor;\n"
                                    "uniform float lampRange;\n"
                                    "in vec3 vWorld;\n"
                                    "in vec3 vNormal;\n"
                                    "out vec4 outColor;\n"
                                    "void main() {\n"
                                    "  vec3 toLamp = lampPosition - vWorld;\n"
                                    "  float q = dot(toLamp, toLamp) / (lampRange * lampRange);\n"
                                    "  float falloff = (1.0 / (1.0 + 25.0 * q)) * clamp(1.0 - (q - 0.64) / 0.36, 0.0, 1.0);\n"
                                    "  float d = max(0.0, dot(normalize(vNormal), normalize(toLamp)));\n"
                                    "  outColor = vec4(color.rgb * lampColor * (d * falloff), 0.0);\n"
                                    "}\n";

// Attribute locations take effect at link time, so they are bound before glLinkProgram. They match
// the pointers UploadLitScene sets on its second array, which lets one vertex array serve every
// program linked here.
GLuint LinkLitProgram(const char* fragment)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kLitVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
    glBindAttribLocation(program, 0, "clip");
    glBindAttribLocation(program, 1, "world");
    glBindAttribLocation(program, 2, "normal");
    glLinkProgram(program);
    return program;
}

// The lit renderers of a frame drawn the way the player draws them: each by its base pass, then
// by the lamp's additive pass on equal depths; the frame's other draws stay with the textured
// baseline, so the lit case's raw program draws those too.
// The raw programs' two vertex arrays of the lit test scene, the textured quads and the lit
// triangles, each in a buffer of its own; depth testing on and the scene's clear colour.
void UploadLitScene(const std::vector<float>& flat, const std::vector<float>& litVertices, GLuint (&buffers)[2], GLuint (&arrays)[2])
{
    // Needs the raw context to be current. The caller owns the names written to buffers and arrays
    // and deletes them.
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(flat.size() * sizeof(float)), flat.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(litVertices.size() * sizeof(float)), litVertices.data(), GL_STATIC_DRAW);
    glGenVertexArrays(2, arrays);
    glBindVertexArray(arrays[0]);
    // glVertexAttribPointer records the buffer bound at that moment, and buffers[1] is still bound
    // from the upload, so the first buffer has to be bound again.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, GLsizei(kCornerFloats * sizeof(float)), nullptr);
    glEnableVertexAttribArray(1);
    // A textured corner starts with four clip floats, so its texture coordinates begin at byte 16.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, GLsizei(kCornerFloats * sizeof(float)), reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(arrays[1]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    // A lit corner holds clip, world and normal in that order: byte offsets 0, 16 (after 4 floats)
    // and 28 (after 7).
    const GLsizei stride = GLsizei(kLitCornerFloats * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(7 * sizeof(float)));
    glEnable(GL_DEPTH_TEST);
    // The additive pass redraws the same triangles at the same depths. The default GL_LESS would
    // reject all of its fragments and the lamp would vanish.
    glDepthFunc(GL_LEQUAL);
    glClearColor(0.19f, 0.3f, 0.47f, 1.0f);
}

// Replays a captured recipe in a GL context of its own. Uploads, linking and constant uniforms are
// done before the timed loop, so that the loop holds just the state changes and draws of a frame.
void DrawLitFrames(benchmark::State& state, const FrameRecipe& recipe, int frames)
{
    Player& player = ThePlayer();
    // Kept so that the context the player was using can be made current again at the end.
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return state.SkipWithError("no OpenGL ES 3 context");
    // The target has the player's size, so both sides fill the same number of pixels. It is an
    // optional so that it can be ended by hand while this context is still current.
    std::optional<RawTarget> target(std::in_place, player.width, player.height);
    // The textured draws of the frame.
    const std::vector<GLuint> textures = UploadTextures(recipe);
    std::vector<float> flat;
    std::vector<std::pair<GLint, GLsizei>> flatRanges;
    for (const FrameDraw& draw : recipe.draws)
    {
        // The start is taken before the insert, and both numbers count corners, not floats. Two
        // draws of 6 corners give the ranges (0, 6) and (6, 6). Entry i belongs to
        // recipe.draws[i].
        flatRanges.emplace_back(GLint(flat.size() / kCornerFloats), GLsizei(draw.vertices.size() / kCornerFloats));
        flat.insert(flat.end(), draw.vertices.begin(), draw.vertices.end());
    }
    std::vector<float> litVertices;
    std::vector<std::pair<GLint, GLsizei>> litRanges;
    for (const LitDraw& draw : recipe.lit)
    {
        // The same bookkeeping for lit corners, parallel to recipe.lit; both passes of a renderer
        // use one range.
        litRanges.emplace_back(GLint(litVertices.size() / kLitCornerFloats), GLsizei(draw.vertices.size() / kLitCornerFloats));
        litVertices.insert(litVertices.end(), draw.vertices.begin(), draw.vertices.end());
    }
    const GLuint textured = glCreateProgram();
    glAttachShader(textured, Compile(GL_VERTEX_SHADER, kLevelVertex));
    glAttachShader(textured, Compile(GL_FRAGMENT_SHADER, kLevelFragment));
    glBindAttribLocation(textured, 0, "clip");
    glBindAttribLocation(textured, 1, "texcoord");
    glLinkProgram(textured);
    const GLuint base = LinkLitProgram(kLitBaseFragment), add = LinkLitProgram(kLitAddFragment);
    const LitLights& lights = recipe.lights;
    // glUniform calls act on the program in use, so each program is selected before its values are
    // set. The values stay with the program, which leaves the colour as the one uniform to set per
    // draw.
    glUseProgram(base);
    glUniform3fv(glGetUniformLocation(base, "ambient"), 1, lights.ambient);
    glUniform3fv(glGetUniformLocation(base, "sunDirection"), 1, lights.sunDirection);
    glUniform3fv(glGetUniformLocation(base, "sunColor"), 1, lights.sunColor);
    glUseProgram(add);
    glUniform3fv(glGetUniformLocation(add, "lampPosition"), 1, lights.lampPosition);
    glUniform3fv(glGetUniformLocation(add, "lampColor"), 1, lights.lampColor);
    glUniform1f(glGetUniformLocation(add, "lampRange"), lights.lampRange);
    // Looked up once here to keep name lookups out of the timed loop.
    const GLint baseColor = glGetUniformLocation(base, "color"), addColor = glGetUniformLocation(add, "color");
    GLuint buffers[2] = {};
    GLuint arrays[2] = {};
    UploadLitScene(flat, litVertices, buffers, arrays);

    for (auto _ : state)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            // glClear obeys the depth mask, and the previous frame may have ended on a blended
            // draw that turned it off. Without this line the old depths would survive the clear.
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glBindVertexArray(arrays[1]);
            for (size_t i = 0; i < recipe.lit.size(); ++i)
            {
                // The base pass overwrites colour and writes depth, so a nearer renderer drawn
                // later replaces both passes of what lies behind it. Blending and the depth mask
                // are set again each time because the additive pass of the previous renderer
                // changed them.
                glUseProgram(base);
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                glUniform4fv(baseColor, 1, recipe.lit[i].color);
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
                glUseProgram(add);
                glEnable(GL_BLEND);
                // One and one adds the lamp's light to the base colour. Depth is already in place
                // from the base pass, so writing it is switched off.
                glBlendFunc(GL_ONE, GL_ONE);
                glDepthMask(GL_FALSE);
                glUniform4fv(addColor, 1, recipe.lit[i].color);
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
            }
            glUseProgram(textured);
            glBindVertexArray(arrays[0]);
            // Replaces the additive blend function that the lit loop left set.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (size_t i = 0; i < recipe.draws.size(); ++i)
            {
                const FrameDraw& draw = recipe.draws[i];
                if (draw.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                // Blended draws are tested against depth but do not write it, so they cannot hide
                // something drawn after them.
                glDepthMask(draw.blend ? GL_FALSE : GL_TRUE);
                glBindTexture(GL_TEXTURE_2D, textures[size_t(draw.texture)]);
                glDrawArrays(GL_TRIANGLES, flatRanges[i].first, flatRanges[i].second);
            }
            glFlush();
        }
        // Waits for the GPU once per iteration, so the measured time includes the rendering and
        // the cost of waiting is spread over all the frames of the batch.
        glFinish();
    }
    // Every lit renderer counts twice, for base and additive: 10 textured draws and 6 lit
    // renderers make 22.
    state.counters["draws/frame"] = double(recipe.draws.size() + 2 * recipe.lit.size());
    state.counters["lit/frame"] = double(recipe.lit.size());
    state.SetItemsProcessed(state.iterations() * frames);

    glBindVertexArray(0);
    glDeleteVertexArrays(2, arrays);
    glDeleteProgram(textured);
    glDeleteProgram(base);
    glDeleteProgram(add);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    // The target and the names above belong to this context, so they are released before the
    // switch back. In the player's context the same numbers could name the player's own objects.
    target.reset();
    plat::SetCurrentGLESContext(previous);
}

// Can run without Frames_LitPlayer before it: if there is no capture yet it enters the scene, runs
// kFrames frames, captures and leaves, all outside the timed loop.
void Frames_LitRawGL(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    const char* failed = nullptr;
    if (!s_LitScene.captured)
    {
        failed = EnterLitTestScene(player);
        if (failed == nullptr && !player.harness->Frames(kFrames))
            failed = "the player ended";
        if (failed == nullptr)
            failed = CaptureLitScene();
        // Runs after a failure too, because EnterLitTestScene can fail with the quality level
        // already switched.
        LeaveLitTestScene();
    }
    if (failed != nullptr)
        return state.SkipWithError(failed);
    DrawLitFrames(state, s_LitScene.recipe, kFrames);
}

// Kept apart from s_LitScene because its lights, draw count and shadow matrices come from a frame
// with the lamp off and the sun casting shadows.
CapturedScene s_ShadowScene;

// The shadowed scene's recipe, with the shadow map the player drew for its last frame.
const char* CaptureShadowScene()
{
    if (s_ShadowScene.captured)
        return nullptr;
    if (const char* failed = CaptureLitScene(s_ShadowScene))
        return failed;
    // These figures describe the last frame drawn, so the shadowed scene must still be entered
    // when this is read.
    const ForwardShadowStats& shadows = GetLastForwardShadowStats();
    if (shadows.size <= 0 || shadows.casterDraws == 0)
    {
        // CaptureLitScene has already marked the scene captured. Left so, the next call would
        // report success for a recipe with no shadow map.
        s_ShadowScene.captured = false;
        return "the player drew no shadow map";
    }
    LitLights& lights = s_ShadowScene.recipe.lights;
    lights.shadowMapSize = shadows.size;
    // The 16 floats are copied in the engine's order and later uploaded untransposed, so they have
    // to be column by column, as GL reads them.
    std::copy_n(shadows.worldToLightClip.GetPtr(), 16, lights.worldToLightClip);
    std::copy_n(shadows.worldToShadow.GetPtr(), 16, lights.worldToShadow);
    return nullptr;
}

// Differs from Frames_LitPlayer in entering with shadows on and reporting the shadow map's size.
void Frames_ShadowPlayer(benchmark::State& state)
{
    if (!TimeSceneFrames(
            state, [](Player& player) { return EnterLitTestScene(player, true); }, [] { return CaptureShadowScene(); }, [] { LeaveLitTestScene(); }))
        return;
    state.counters["draws/frame"] = s_ShadowScene.playerDraws;
    state.counters["lit/frame"] = double(s_ShadowScene.recipe.lit.size());
    state.counters["map"] = double(s_ShadowScene.recipe.lights.shadowMapSize);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Uses the world position, since the stored clip position belongs to the camera's view and not the
// sun's.
const char* const kShadowCasterVertex = "#version 300 es\n"
                                        "uniform mat4 worldToLightClip;\n"
                                        "in vec4 clip;\n"
                                        "in vec3 world;\n"
                                        "void main() { gl_Position = worldToLightClip * vec4(world, 1.0); }\n";
// The colour goes nowhere, as the shadow framebuffer has its draw buffer set to none; the pass
// exists for its depth.
const char* const kShadowCasterFragment = "#version 300 es\n"
                                          "precision mediump float;\n"
                                          "out vec4 outColor;\n"
                                          "void main() { outColor = vec4(0.0); }\n";
// Ambient and the sun, which the map shadows; nothing outside the map is shadowed.
const char* const kShadowedBaseFragment = "#version 300 es\n"
                                          "precision highp float;\n"
                                          "uniform vec4 color;\n"
                                          "uniform vec3 ambient;\n"
                                          "uniform vec3 sunDirection;\n"
                                          "uniform vec3 sunColor;\n"
                                          "uniform mat4 worldToShadow;\n"
                                          "uniform highp sampler2D shadowMap;\n"
                                          "in vec3 vWorld;\n"
                                          "in vec3 vNormal;\n"
                                          "out vec4 outColor;\n"
                                          "void main() {\n"
                                          "  vec4 s = worldToShadow * vec4(vWorld, 1.0);\n"
                                          "  float lit = 1.0;\n"
                                          "  if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0)\n"
                                          "    lit = s.z - 0.002 > texture(shadowMap, s.xy).r ? 0.0 : 1.0;\n"
                                          "  float d = max(0.0, dot(normalize(vNormal), sunDirection)) * lit;\n"
                                          "  outColor = vec4(color.rgb * (ambient + sunColor * d), color.a);\n"
                                          "}\n";

// The lit renderers of a frame drawn the way the player draws a shadowed sun: all of them into a
// depth texture from the sun's view at a depth bias, then each by its shadowed base pass; the
// frame's other draws as the textured baseline draws them.
void DrawShadowedFrames(benchmark::State& state, const FrameRecipe& recipe, int frames)
{
    // Follows the course of DrawLitFrames: a context of its own, all setup before the timed loop,
    // and the player's context put back at the end. The recipe must come from CaptureShadowScene,
    // which fills in the map size and the two matrices.
    Player& player = ThePlayer();
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return state.SkipWithError("no OpenGL ES 3 context");
    std::optional<RawTarget> target(std::in_place, player.width, player.height);
    const LitLights& lights = recipe.lights;
    const int size = lights.shadowMapSize;
    GLuint shadowMap = 0, shadowTarget = 0;
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH24_STENCIL8, size, size);
    // In OpenGL ES 3 a depth texture read as plain values, with no compare mode, must use nearest
    // filtering or it counts as incomplete. The default minifying filter would also ask for
    // mipmaps, and the storage has one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowTarget);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // The framebuffer has no colour attachment, so colour output is turned off. This setting
    // belongs to the framebuffer and need not be repeated per frame.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);

    const std::vector<GLuint> textures = UploadTextures(recipe);
    std::vector<float> flat;
    std::vector<std::pair<GLint, GLsizei>> flatRanges;
    for (const FrameDraw& draw : recipe.draws)
    {
        flatRanges.emplace_back(GLint(flat.size() / kCornerFloats), GLsizei(draw.vertices.size() / kCornerFloats));
        flat.insert(flat.end(), draw.vertices.begin(), draw.vertices.end());
    }
    std::vector<float> litVertices;
    std::vector<std::pair<GLint, GLsizei>> litRanges;
    for (const LitDraw& draw : recipe.lit)
    {
        litRanges.emplace_back(GLint(litVertices.size() / kLitCornerFloats), GLsizei(draw.vertices.size() / kLitCornerFloats));
        litVertices.insert(litVertices.end(), draw.vertices.begin(), draw.vertices.end());
    }
    const GLuint textured = glCreateProgram();
    glAttachShader(textured, Compile(GL_VERTEX_SHADER, kLevelVertex));
    glAttachShader(textured, Compile(GL_FRAGMENT_SHADER, kLevelFragment));
    glBindAttribLocation(textured, 0, "clip");
    glBindAttribLocation(textured, 1, "texcoord");
    glLinkProgram(textured);
    const GLuint caster = glCreateProgram();
    glAttachShader(caster, Compile(GL_VERTEX_SHADER, kShadowCasterVertex));
    glAttachShader(caster, Compile(GL_FRAGMENT_SHADER, kShadowCasterFragment));
    // The caster reads the lit vertex array, so world has to sit at location 1 as it does in
    // LinkLitProgram.
    glBindAttribLocation(caster, 0, "clip");
    glBindAttribLocation(caster, 1, "world");
    glLinkProgram(caster);
    // Its fragment shader takes 0.002 off a fragment's depth before comparing, so that a surface
    // does not shadow itself. Against a map depth of 0.500, a fragment at 0.501 compares as 0.499
    // and stays lit, while one at 0.510 compares as 0.508 and is shadowed. Shadow removes the
    // sun's share and leaves the ambient.
    const GLuint base = LinkLitProgram(kShadowedBaseFragment);
    glUseProgram(caster);
    glUniformMatrix4fv(glGetUniformLocation(caster, "worldToLightClip"), 1, GL_FALSE, lights.worldToLightClip);
    glUseProgram(base);
    glUniform3fv(glGetUniformLocation(base, "ambient"), 1, lights.ambient);
    glUniform3fv(glGetUniformLocation(base, "sunDirection"), 1, lights.sunDirection);
    glUniform3fv(glGetUniformLocation(base, "sunColor"), 1, lights.sunColor);
    glUniformMatrix4fv(glGetUniformLocation(base, "worldToShadow"), 1, GL_FALSE, lights.worldToShadow);
    // The map gets unit 1 because the textured program's sampler is never set and so reads unit 0.
    glUniform1i(glGetUniformLocation(base, "shadowMap"), 1);
    const GLint baseColor = glGetUniformLocation(base, "color");
    GLuint buffers[2] = {};
    GLuint arrays[2] = {};
    UploadLitScene(flat, litVertices, buffers, arrays);

    for (auto _ : state)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            // The shadow map.
            glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget);
            // The viewport is context state, not part of a framebuffer, so it changes with both
            // framebuffer switches in a frame.
            glViewport(0, 0, size, size);
            glDisable(GL_BLEND);
            // Needed for this clear and the frame's clear below, as the last textured draw of the
            // previous frame may have turned depth writes off.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the casters' depths away from the sun, more so on slopes, which works with
            // the shader's 0.002 against self-shadowing. It is disabled after the pass, or the
            // frame's own triangles would be shifted too.
            glPolygonOffset(1.0f, 1.0f);
            glUseProgram(caster);
            // Stays bound through the shadowed base pass below, which draws the same ranges.
            glBindVertexArray(arrays[1]);
            for (size_t i = 0; i < recipe.lit.size(); ++i)
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
            glDisable(GL_POLYGON_OFFSET_FILL);
            // The frame.
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            glViewport(0, 0, player.width, player.height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowMap);
            // Unit 0 is made active again before the textured draws. With unit 1 active, their
            // glBindTexture calls would replace the shadow map.
            glActiveTexture(GL_TEXTURE0);
            glUseProgram(base);
            // One opaque pass per renderer; blending is still off from the start of the shadow
            // pass.
            for (size_t i = 0; i < recipe.lit.size(); ++i)
            {
                glUniform4fv(baseColor, 1, recipe.lit[i].color);
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
            }
            glUseProgram(textured);
            glBindVertexArray(arrays[0]);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (size_t i = 0; i < recipe.draws.size(); ++i)
            {
                const FrameDraw& draw = recipe.draws[i];
                if (draw.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                glDepthMask(draw.blend ? GL_FALSE : GL_TRUE);
                glBindTexture(GL_TEXTURE_2D, textures[size_t(draw.texture)]);
                glDrawArrays(GL_TRIANGLES, flatRanges[i].first, flatRanges[i].second);
            }
            glFlush();
        }
        glFinish();
    }
    // The factor of 2 here stands for one caster draw and one shadowed base draw: 10 textured
    // draws and 6 lit renderers again make 22.
    state.counters["draws/frame"] = double(recipe.draws.size() + 2 * recipe.lit.size());
    state.counters["lit/frame"] = double(recipe.lit.size());
    state.counters["map"] = double(size);
    state.SetItemsProcessed(state.iterations() * frames);

    glBindVertexArray(0);
    glDeleteVertexArrays(2, arrays);
    glDeleteProgram(textured);
    glDeleteProgram(caster);
    glDeleteProgram(base);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    glDeleteFramebuffers(1, &shadowTarget);
    glDeleteTextures(1, &shadowMap);
    // As in DrawLitFrames, everything made here is released while its own context is current.
    target.reset();
    plat::SetCurrentGLESContext(previous);
}

// Makes its own capture when Frames_ShadowPlayer has not left one, then replays it.
void Frames_ShadowRawGL(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    const char* failed = nullptr;
    if (!s_ShadowScene.captured)
    {
        failed = EnterLitTestScene(player, true);
        // These frames give the capture a shadow map and a draw count from the shadowed scene to
        // read.
        if (failed == nullptr && !player.harness->Frames(kFrames))
            failed = "the player ended";
        if (failed == nullptr)
            failed = CaptureShadowScene();
        LeaveLitTestScene();
    }
    if (failed != nullptr)
        return state.SkipWithError(failed);
    DrawShadowedFrames(state, s_ShadowScene.recipe, kFrames);
}

} // namespace framebench
