// The frame benchmark's deferred test scene beside a raw GL program filling the same G-buffer and
// drawing the same light passes, and the Metal player behind the device client beside the device
// directly, each repetition in a process of its own.
#include "FrameBenchScenes.h"

namespace framebench
{
// Shared by the two deferred benchmarks: whichever runs first fills it through
// CaptureDeferredScene, and the raw GL benchmark replays its recipe. The captured flag decides
// whether a capture is still needed.
CapturedScene s_DeferredScene;

// The lit test scene drawn by its camera on the deferred shading path.
const char* EnterDeferredTestScene(Player& player)
{
    // Each step returns its reason for failing as text, and null means success. A failure part way
    // leaves the earlier steps in force, so the caller still has to run LeaveDeferredTestScene.
    if (const char* failed = EnterLitTestScene(player))
        return failed;
    auto* camera = const_cast<Camera*>(ScreenCamera());
    if (camera == nullptr)
        return "the test scene has no camera on the screen";
    // Setting the path is only a request. CalculateRenderingPath gives the one the camera will
    // really use, so a device that falls back to another path is reported here instead of being
    // timed as deferred.
    camera->SetRenderingPath(3);
    if (camera->CalculateRenderingPath() != 3)
        return "the device cannot shade deferred";
    // Runs kSettleFrames frames under the new path before anything is timed or captured.
    return player.harness->Frames(kSettleFrames) ? nullptr : "the player ended";
}

// Undoes the entry in reverse order: the camera's path is reset while the lit scene is still in
// place. It tolerates a missing camera, because the raw GL benchmark also calls it after a failed
// entry.
void LeaveDeferredTestScene()
{
    if (auto* camera = const_cast<Camera*>(ScreenCamera()))
        camera->SetRenderingPath(-1);
    LeaveLitTestScene();
}

// Captures at most once and returns null on success. It needs frames already drawn on the deferred
// path, since both the capture and the statistics describe what the player drew last.
const char* CaptureDeferredScene()
{
    if (s_DeferredScene.captured)
        return nullptr;
    if (const char* failed = CaptureLitScene(s_DeferredScene))
        return failed;
    const DeferredShadingStats& stats = GetLastDeferredShadingStats();
    // A zero in either count means that the last frame did not go through deferred shading with
    // lights, so its recipe would not stand for the intended work.
    if (stats.gbufferObjects == 0 || stats.lights == 0)
    {
        // Clearing the flag keeps the rejected capture from being taken as good by the early
        // return above; the next call tries again.
        s_DeferredScene.captured = false;
        return "the player drew nothing deferred";
    }
    return nullptr;
}

// Hands TimeSceneFrames the enter, capture and leave steps as callbacks. When that returns false
// the function ends before the counters, which rely on a captured scene.
void Frames_DeferredPlayer(benchmark::State& state)
{
    if (!TimeSceneFrames(
            state, [](Player& player) { return EnterDeferredTestScene(player); }, [] { return CaptureDeferredScene(); }, [] { LeaveDeferredTestScene(); }))
        return;
    state.counters["draws/frame"] = s_DeferredScene.playerDraws;
    state.counters["lit/frame"] = double(s_DeferredScene.recipe.lit.size());
    state.counters["lights/frame"] = double(GetLastDeferredShadingStats().lights);
    // One iteration counts as kFrames frames, so the item rate reads as frames per second.
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The G-buffer fill: albedo, no specular, the world normal and the ambient emission encoded as
// exp2(-x), as the player's deferred pass writes them.
const char* const kGBufferFragment = "#version 300 es\n"
                                     "precision mediump float;\n"
                                     "uniform vec4 color;\n"
                                     "uniform vec3 ambient;\n"
                                     "in vec3 vWorld;\n"
                                     "in vec3 vNormal;\n"
                                     "layout(location = 0) out vec4 albedo;\n"
                                     "layout(location = 1) out vec4 specular;\n"
                                     "layout(location = 2) out vec4 normal;\n"
                                     "layout(location = 3) out vec4 emission;\n"
                                     "void main() {\n"
                                     "  albedo = vec4(color.rgb, 1.0);\n"
                                     "  specular = vec4(0.0);\n"
                                     "  normal = vec4(normalize(vNormal) * 0.5 + 0.5, 1.0);\n"
                                     "  emission = vec4(exp2(-color.rgb * ambient * 2.0), 1.0);\n"
                                     "}\n";
// Stretches corners in the range 0 to 1 over the whole of clip space: corner (0, 0) goes to (-1,
// -1) and corner (1, 1) to (1, 1). The full-screen passes all use it.
const char* const kQuadVertex = "#version 300 es\n"
                                "in vec2 corner;\n"
                                "void main() { gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0); }\n";
// One light over the G-buffer: the position from depth, Lambert and the engine's falloff (w of
// the light position 0 for the sun), written as exp2(-light) for the multiplying blend.
const char* const kDeferredLightFragment = "#version 300 es\n"
                                           "precision highp float;\n"
                                           "uniform sampler2D depthTexture;\n"
                                           "uniform sampler2D albedoTexture;\n"
                                           "uniform sampler2D normalTexture;\n"
                                           "uniform mat4 clipToWorld;\n"
                                           "uniform vec4 screenSize;\n"
                                           "uniform vec4 lightPosition;\n"
                                           "uniform vec3 lightColor;\n"
                                           "out vec4 outColor;\n"
                                           "float Falloff(float d) { return (1.0 / (1.0 + 25.0 * d)) * clamp(1.0 - (d - 0.64) / 0.36, 0.0, 1.0); }\n"
                                           "void main() {\n"
                                           "  vec2 uv = gl_FragCoord.xy * screenSize.zw;\n"
                                           "  vec4 p = clipToWorld * vec4(uv * 2.0 - 1.0, texture(depthTexture, uv).r * 2.0 - 1.0, 1.0);\n"
                                           "  vec3 world = p.xyz / p.w;\n"
                                           "  vec3 n = normalize(texture(normalTexture, uv).rgb * 2.0 - 1.0);\n"
                                           "  vec3 toLight = lightPosition.w > 0.0 ? lightPosition.xyz - world : lightPosition.xyz;\n"
                                           "  float atten = lightPosition.w > 0.0 ? Falloff(dot(toLight, toLight) * lightPosition.w) : 1.0;\n"
                                           "  vec3 light = texture(albedoTexture, uv).rgb * lightColor * (max(0.0, dot(n, normalize(toLight))) * atten);\n"
                                           "  outColor = vec4(exp2(-light), 1.0);\n"
                                           "}\n";
// The deferred reflections as the player draws them: the sky's cube along each drawn pixel's
// reflected view ray, times its specular colour, weighted by the (unbounded) box; then those
// reflections multiplied into the encoded lighting target.
const char* const kDeferredReflectionFragment = "#version 300 es\n"
                                                "precision highp float;\n"
                                                "uniform sampler2D depthTexture;\n"
                                                "uniform sampler2D specularTexture;\n"
                                                "uniform sampler2D normalTexture;\n"
                                                "uniform samplerCube cube;\n"
                                                "uniform mat4 clipToWorld;\n"
                                                "uniform vec4 screenSize;\n"
                                                "uniform vec3 eye;\n"
                                                "uniform vec4 boxMin;\n"
                                                "uniform vec4 boxMax;\n"
                                                "uniform vec4 blend;\n"
                                                "out vec4 outColor;\n"
                                                "void main() {\n"
                                                "  vec2 uv = gl_FragCoord.xy * screenSize.zw;\n"
                                                "  vec4 p = clipToWorld * vec4(uv * 2.0 - 1.0, texture(depthTexture, uv).r * 2.0 - 1.0, 1.0);\n"
                                                "  vec3 world = p.xyz / p.w;\n"
                                                "  vec3 n = normalize(texture(normalTexture, uv).rgb * 2.0 - 1.0);\n"
                                                "  vec3 ray = reflect(normalize(world - eye), n);\n"
                                                "  vec3 reflection = textureLod(cube, ray, 0.0).rgb * texture(specularTexture, uv).rgb;\n"
                                                "  vec3 outside = max(max(boxMin.xyz - world, world - boxMax.xyz), vec3(0.0));\n"
                                                "  float weight = clamp(1.0 - max(outside.x, max(outside.y, outside.z)) / blend.w, 0.0, 1.0);\n"
                                                "  outColor = vec4(reflection, weight);\n"
                                                "}\n";
// Encodes a reflection like a light, so that multiplying it into the target adds it. A black
// reflection gives exp2(0) = 1 and leaves the target as it was.
const char* const kDeferredReflectionApplyFragment = "#version 300 es\n"
                                                     "precision mediump float;\n"
                                                     "uniform sampler2D reflectionTexture;\n"
                                                     "uniform vec4 screenSize;\n"
                                                     "out vec4 outColor;\n"
                                                     "void main() {\n"
                                                     "  outColor = vec4(exp2(-texture(reflectionTexture, gl_FragCoord.xy * screenSize.zw).rgb), 1.0);\n"
                                                     "}\n";
// Reverses the exp2(-x) encoding: a stored 0.25 becomes a light of 2. The floor of 0.0001 keeps
// log2 away from zero, where a fully saturated pixel would give infinity, and caps the result at
// about 13.3.
const char* const kDeferredFinalFragment = "#version 300 es\n"
                                           "precision mediump float;\n"
                                           "uniform sampler2D lightTexture;\n"
                                           "uniform vec4 screenSize;\n"
                                           "out vec4 outColor;\n"
                                           "void main() {\n"
                                           "  outColor = vec4(-log2(max(texture(lightTexture, gl_FragCoord.xy * screenSize.zw).rgb, vec3(0.0001))), 1.0);\n"
                                           "}\n";

// Gives each attribute the location of its place in the list, so the list's order must match the
// attribute indices set up in the vertex array the program draws with. The binding happens before
// glLinkProgram because locations take effect only at linking.
GLuint LinkProgram(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragment));
    GLuint location = 0;
    for (const char* attribute : attributes)
        glBindAttribLocation(program, location++, attribute);
    glLinkProgram(program);
    return program;
}

// Allocates one level without contents and leaves the texture bound; the caller deletes it. The
// filter has to be set because GL's default minifying filter expects mipmaps, and without them the
// texture would be incomplete and could not be sampled properly.
GLuint MakeTargetTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The deferred frame the player draws: the lit triangles into four targets sharing the frame's
// depth and stencil, the depth copied into a texture, the sky's reflection into a target of its
// own where the stencil marks drawn pixels, the sun and the lamp each as a full-screen pass over
// the G-buffer there, the reflections multiplied in, the lighting decoded into the frame's
// target; then the frame's other draws.
void DrawDeferredFrames(benchmark::State& state, const FrameRecipe& recipe, int frames)
{
    Player& player = ThePlayer();
    const int width = player.width, height = player.height;
    // The player's own context is remembered here and made current again at the end, so that the
    // GL state changed below stays in a context of its own.
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return state.SkipWithError("no OpenGL ES 3 context");
    // Held in an optional so that it can be destroyed by hand while this function's context is
    // still current, and not at the end of the scope, after the switch back.
    std::optional<RawTarget> target(std::in_place, width, height);
    const std::vector<GLuint> textures = UploadTextures(recipe);
    std::vector<float> flat;
    std::vector<std::pair<GLint, GLsizei>> flatRanges;
    for (const FrameDraw& draw : recipe.draws)
    {
        // The range is taken before the append, so the size so far is the draw's first corner.
        // With 30 corners already in flat, a draw of 6 corners gets the range (30, 6). flatRanges
        // therefore runs parallel to recipe.draws.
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
    GLuint buffers[2] = {};
    GLuint arrays[2] = {};
    // The frame loop relies on the order here: arrays[0] draws the flat vertices and arrays[1] the
    // lit ones.
    UploadLitScene(flat, litVertices, buffers, arrays);

    // The G-buffer and its framebuffers: all four targets, the lighting target alone.
    const GLuint gbuffer[4] = {MakeTargetTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height),
        MakeTargetTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height),
        MakeTargetTexture(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, width, height),
        MakeTargetTexture(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, width, height)};
    // A separate copy of the depth, so the light passes can sample it while the original stays
    // attached for the stencil test. OpenGL ES 3 blits depth only between equal formats, so this
    // format is tied to that of target->depth.
    const GLuint depthTexture = MakeTargetTexture(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, width, height);
    const GLuint reflectionTexture = MakeTargetTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
    GLuint framebuffers[4] = {};
    glGenFramebuffers(4, framebuffers);
    const GLenum attachments[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    for (int i = 0; i < 4; ++i)
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachments[i], GL_TEXTURE_2D, gbuffer[i], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->depth);
    // A new framebuffer object writes to its first colour attachment only; without this call the
    // fill's other three outputs would be dropped. The setting belongs to framebuffers[0] and need
    // not be repeated each frame.
    glDrawBuffers(4, attachments);
    // Holds the fill's emission target alone, so the lights accumulate on top of the encoded
    // ambient term. With the albedo and normal targets not attached, the light shader can sample
    // them without reading from a target it is drawing to.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gbuffer[3], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->depth);
    // Has no colour attachment: it serves only as the destination of the depth blit.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[2]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[3]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, reflectionTexture, 0);
    // The same renderbuffer is attached to the fill, light, and reflection framebuffers, so the
    // stencil marks written by the fill limit the later passes without being copied.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->depth);
    // The scene's default reflection: a black cube.
    GLuint skyCube = 0;
    glGenTextures(1, &skyCube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube);
    const uint8_t black[4] = {0, 0, 0, 255};
    for (GLenum face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    // The cube has a single level, so the minifying filter must be one that uses no mipmaps. Being
    // black, it costs the reflection passes their work but adds nothing to the picture.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    const LitLights& lights = recipe.lights;
    const GLuint fill = LinkProgram(kLitVertex, kGBufferFragment, {"clip", "world", "normal"});
    glUseProgram(fill);
    // Uniform values stay with their program, so whatever is constant over the run is set once
    // here, and the frame loop sets only the draw colours and the light values.
    glUniform3fv(glGetUniformLocation(fill, "ambient"), 1, lights.ambient);
    const GLint fillColor = glGetUniformLocation(fill, "color");
    const GLuint light = LinkProgram(kQuadVertex, kDeferredLightFragment, {"corner"});
    glUseProgram(light);
    // The samplers get fixed texture units: depth on 0, a colour target on 1, normals on 2. The
    // reflection program uses the same places, which lets the frame loop keep depth and normals
    // bound between the two passes.
    glUniform1i(glGetUniformLocation(light, "depthTexture"), 0);
    glUniform1i(glGetUniformLocation(light, "albedoTexture"), 1);
    glUniform1i(glGetUniformLocation(light, "normalTexture"), 2);
    // The last two values turn a pixel position into a texture coordinate: at a width of 1000, the
    // pixel centre 500.5 becomes 0.5005.
    const float screen[4] = {float(width), float(height), 1.0f / float(width), 1.0f / float(height)};
    glUniform4fv(glGetUniformLocation(light, "screenSize"), 1, screen);
    glUniformMatrix4fv(glGetUniformLocation(light, "clipToWorld"), 1, GL_FALSE, recipe.clipToWorld);
    const GLint lightPosition = glGetUniformLocation(light, "lightPosition"), lightColor = glGetUniformLocation(light, "lightColor");
    const float sun[4] = {lights.sunDirection[0], lights.sunDirection[1], lights.sunDirection[2], 0.0f};
    // With w as one over the squared range, the shader's d is the squared distance as a share of
    // the squared range. At the lamp d is 0 and the falloff is 1; at 0.8 of the range d is 0.64
    // and it is 1/17; from there it fades to 0 at the full range. The range must not be zero.
    const float lamp[4] = {lights.lampPosition[0], lights.lampPosition[1], lights.lampPosition[2], 1.0f / (lights.lampRange * lights.lampRange)};
    const GLuint reflect = LinkProgram(kQuadVertex, kDeferredReflectionFragment, {"corner"});
    glUseProgram(reflect);
    glUniform1i(glGetUniformLocation(reflect, "depthTexture"), 0);
    glUniform1i(glGetUniformLocation(reflect, "specularTexture"), 1);
    glUniform1i(glGetUniformLocation(reflect, "normalTexture"), 2);
    glUniform1i(glGetUniformLocation(reflect, "cube"), 3);
    glUniform4fv(glGetUniformLocation(reflect, "screenSize"), 1, screen);
    glUniformMatrix4fv(glGetUniformLocation(reflect, "clipToWorld"), 1, GL_FALSE, recipe.clipToWorld);
    const float infinity = std::numeric_limits<float>::infinity();
    // With infinite bounds no point is outside the box: the distances come out as minus infinity,
    // are raised to 0, and the weight is 1 - 0/1 = 1. The 1 in blend's last place is the divisor
    // and must not be zero.
    const float boxMin[4] = {-infinity, -infinity, -infinity, 1}, boxMax[4] = {infinity, infinity, infinity, 1}, blend[4] = {0, 0, 0, 1};
    glUniform4fv(glGetUniformLocation(reflect, "boxMin"), 1, boxMin);
    glUniform4fv(glGetUniformLocation(reflect, "boxMax"), 1, boxMax);
    glUniform4fv(glGetUniformLocation(reflect, "blend"), 1, blend);
    const GLuint applyReflections = LinkProgram(kQuadVertex, kDeferredReflectionApplyFragment, {"corner"});
    glUseProgram(applyReflections);
    glUniform1i(glGetUniformLocation(applyReflections, "reflectionTexture"), 0);
    glUniform4fv(glGetUniformLocation(applyReflections, "screenSize"), 1, screen);
    const GLuint final = LinkProgram(kQuadVertex, kDeferredFinalFragment, {"corner"});
    glUseProgram(final);
    glUniform1i(glGetUniformLocation(final, "lightTexture"), 0);
    glUniform4fv(glGetUniformLocation(final, "screenSize"), 1, screen);
    const GLuint textured = LinkProgram(kLevelVertex, kLevelFragment, {"clip", "texcoord"});
    // The corners are in triangle strip order, so four vertices make the two triangles that cover
    // the screen.
    const float quad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    GLuint quadBuffer = 0, quadArray = 0;
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glGenVertexArrays(1, &quadArray);
    // The vertex array records the buffer and layout set up below, so each full-screen pass needs
    // only to bind quadArray.
    glBindVertexArray(quadArray);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The lighting target starts at 1 because exp2(-0) is 1, which means no light; clearing it to
    // 0 would make every later multiplication give 0.
    const GLfloat noColour[4] = {0, 0, 0, 0}, noLight[4] = {1, 1, 1, 1};

    for (auto _ : state)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            // Depth clears obey the depth mask, and a blended draw at the end of the previous
            // frame may have left it off.
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            // The depth cleared here is the renderbuffer that the G-buffer framebuffer also uses,
            // so the fill needs no depth clear of its own.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // The G-buffer fill, marking drawn pixels in the stencil.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
            // The attachments are cleared one at a time because the fourth needs another value
            // than the first three.
            for (GLint i = 0; i < 3; ++i)
                glClearBufferfv(GL_COLOR, i, noColour);
            glClearBufferfv(GL_COLOR, 3, noLight);
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 0xC0, 0xFF);
            glStencilMask(0xCF);
            // The third operation applies where a fragment passes the depth test too, so only
            // pixels that the fill really covers are marked. The value written is 0xC0, as the
            // write mask 0xCF lets both of its bits through.
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glUseProgram(fill);
            glBindVertexArray(arrays[1]);
            for (size_t i = 0; i < recipe.lit.size(); ++i)
            {
                glUniform4fv(fillColor, 1, recipe.lit[i].color);
                glDrawArrays(GL_TRIANGLES, litRanges[i].first, litRanges[i].second);
            }
            // The depth the lights read.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[2]);
            // Has to come after the fill and before the first pass that samples depthTexture. The
            // blit copies at equal size, and GL_NEAREST is the only filter allowed for depth.
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            // The sky's reflection where pixels were drawn.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[3]);
            glClearBufferfv(GL_COLOR, 0, noColour);
            glDepthMask(GL_FALSE);
            // The full-screen quad lies at one fixed depth, so a depth test would reject it
            // wherever the scene is nearer.
            glDisable(GL_DEPTH_TEST);
            // The stencil operation is still GL_REPLACE, so without this mask each passing pixel
            // would have its mark of 0xC0 overwritten with the new reference 0x80.
            glStencilMask(0);
            // Only the bit 0x80 is compared: a marked pixel gives 0xC0 & 0x80 = 0x80 and passes,
            // an unmarked 0 fails.
            glStencilFunc(GL_EQUAL, 0x80, 0x80);
            glUseProgram(reflect);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, depthTexture);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, gbuffer[1]);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, gbuffer[2]);
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube);
            glBindVertexArray(quadArray);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // The lights, multiplied into the encoded lighting target where pixels were drawn.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
            glEnable(GL_BLEND);
            // The result is source times destination, which adds lights in the encoded form.
            // Lights of 0.5 and 1 give 0.707 * 0.5 = 0.354, and -log2 of that is 1.5.
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            glUseProgram(light);
            glActiveTexture(GL_TEXTURE1);
            // Replaces the specular target of the reflection pass on unit 1 with the albedo. Depth
            // on unit 0 and normals on unit 2 are still bound from that pass.
            glBindTexture(GL_TEXTURE_2D, gbuffer[0]);
            // Unit 0 stays active from here on, so the later glBindTexture calls reach the unit
            // that the remaining programs sample.
            glActiveTexture(GL_TEXTURE0);
            glUniform4fv(lightPosition, 1, lamp);
            glUniform3fv(lightColor, 1, lights.lampColor);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glUniform4fv(lightPosition, 1, sun);
            glUniform3fv(lightColor, 1, lights.sunColor);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // The reflections added to the light, over the whole target.
            glDisable(GL_STENCIL_TEST);
            // Works without the stencil test because pixels outside the marks were cleared to 0 in
            // the reflection target, which encodes to a factor of 1. Blending is still on from the
            // lights and is needed here.
            glUseProgram(applyReflections);
            glBindTexture(GL_TEXTURE_2D, reflectionTexture);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glEnable(GL_STENCIL_TEST);
            // The composition into the frame where pixels were drawn.
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            // The decoded light replaces what is in the frame; with the multiplying blend left on
            // it would be scaled by the cleared colour.
            glDisable(GL_BLEND);
            glUseProgram(final);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, gbuffer[3]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glDisable(GL_STENCIL_TEST);
            // The frame's depth buffer still holds the lit geometry's depth, so the draws that
            // follow are hidden behind it where they should be.
            glEnable(GL_DEPTH_TEST);
            // The frame's other draws.
            glUseProgram(textured);
            glBindVertexArray(arrays[0]);
            // Replaces the multiplying blend function of the light passes, which would otherwise
            // apply to the blended draws.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (size_t i = 0; i < recipe.draws.size(); ++i)
            {
                const FrameDraw& draw = recipe.draws[i];
                if (draw.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                // Blended draws are tested against depth but do not write it, so they do not hide
                // what is drawn after them.
                glDepthMask(draw.blend ? GL_FALSE : GL_TRUE);
                glBindTexture(GL_TEXTURE_2D, textures[size_t(draw.texture)]);
                glDrawArrays(GL_TRIANGLES, flatRanges[i].first, flatRanges[i].second);
            }
            glFlush();
        }
        // Waits for the GPU inside the timed iteration, so the measured time covers the drawing
        // itself and not only the issuing of commands.
        glFinish();
    }
    // The 5 are the full-screen passes: reflection, lamp, sun, applying the reflections, and the
    // final composition.
    state.counters["draws/frame"] = double(recipe.draws.size() + recipe.lit.size() + 5);
    state.counters["lit/frame"] = double(recipe.lit.size());
    state.SetItemsProcessed(state.iterations() * frames);

    glBindVertexArray(0);
    glDeleteVertexArrays(2, arrays);
    glDeleteVertexArrays(1, &quadArray);
    glDeleteBuffers(1, &quadBuffer);
    glDeleteFramebuffers(4, framebuffers);
    glDeleteTextures(4, gbuffer);
    glDeleteTextures(1, &depthTexture);
    glDeleteTextures(1, &reflectionTexture);
    glDeleteTextures(1, &skyCube);
    for (GLuint program : {fill, light, reflect, applyReflections, final, textured})
        glDeleteProgram(program);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    // Must come before the switch below, while the context that the target was created in is still
    // current.
    target.reset();
    plat::SetCurrentGLESContext(previous);
}

// Does not depend on the player's deferred benchmark having run first: if the scene is not
// captured yet, it enters the scene, plays kFrames frames and captures it itself. It does need a
// player with a known draw count.
void Frames_DeferredRawGL(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.drawsPerFrame == 0)
        return state.SkipWithError("no player");
    const char* failed = nullptr;
    if (!s_DeferredScene.captured)
    {
        failed = EnterDeferredTestScene(player);
        if (failed == nullptr && !player.harness->Frames(kFrames))
            failed = "the player ended";
        if (failed == nullptr)
            failed = CaptureDeferredScene();
        // Runs after success and failure alike, so a failed entry or capture does not leave the
        // deferred scene set up for the next benchmark.
        LeaveDeferredTestScene();
    }
    if (failed != nullptr)
        return state.SkipWithError(failed);
    DrawDeferredFrames(state, s_DeferredScene.recipe, kFrames);
}

// The Metal player's child process: the level in play, then its frames timed; the seconds go
// to the result file. Behind the client the render thread has presented every frame when the
// time is taken.
int RunMetalPlayerChild(bool client, const char* resultPath)
{
    // The mode has to be requested before Boot. It is only a request, so the mode in force is
    // compared with it afterwards; otherwise a run could be timed under the wrong label.
    SetRequestedGfxThreadingMode(client ? kGfxThreadingModeThreaded : kGfxThreadingModeDirect);
    s_Player = std::make_unique<Player>();
    s_Player->metal = true;
    const char* failed = s_Player->Boot() ? nullptr : "the player did not start on the Metal device";
    if (failed == nullptr && (GetGfxThreadingMode() == kGfxThreadingModeThreaded) != client)
        failed = "the player did not run in the asked threading mode";
    if (failed == nullptr)
        failed = EnterLevelInPlay(*s_Player);
    double seconds = 0;
    if (failed == nullptr)
    {
        // Finishes the work left over from booting and entering the level, so that it does not
        // count towards the timed frames.
        GetGfxDevice().FinishRenderingAndWait();
        const auto start = std::chrono::steady_clock::now();
        if (!s_Player->harness->Frames(kLevelFrames))
            failed = "the player ended";
        // Waits again before the clock is read, so frames still queued or being rendered are part
        // of the time.
        GetGfxDevice().FinishRenderingAndWait();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // A line is written on failure too: the first word, "seconds" or "error", tells the parent how
    // to read the rest.
    std::ofstream result(resultPath, std::ios::trunc);
    if (failed != nullptr)
        result << "error " << failed << "\n";
    else
        result << "seconds " << seconds << "\n";
    // Closing first puts the result in the file before the player is torn down.
    result.close();
    s_Player.reset();
    return failed == nullptr ? 0 : 1;
}

// The processors this process may run on; the client's render thread wants a second one.
int AllowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the affinity cannot be read, the answer is 1, the cautious count for a caller that wants
    // a second processor.
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Path of the program that Frames_MetalPlayer starts as its child; it must be set before that
// benchmark runs.
const char* s_ProgramPath = nullptr;

// Each iteration starts a new process and takes the time that the child measured, leaving out
// process start and boot. The benchmark must be registered with manual time for SetIterationTime
// to count.
void Frames_MetalPlayer(benchmark::State& state, bool client)
{
    char resultPath[] = "/tmp/FrameBench-metal-XXXXXX";
    // mkstemp writes the unique name into the array, which is why it is a writable local. The
    // descriptor is not needed, since the child opens the file by name.
    const int descriptor = mkstemp(resultPath);
    if (descriptor < 0)
        return state.SkipWithError("no result file");
    close(descriptor);
    for (auto _ : state)
    {
        char child[] = "--metal-player-child";
        char mode[16];
        std::snprintf(mode, sizeof(mode), "%s", client ? "client" : "direct");
        // The child receives its arguments in this order: the switch, the mode, the result path.
        // The null pointer ends the list.
        char* const arguments[] = {const_cast<char*>(s_ProgramPath), child, mode, resultPath, nullptr};
        pid_t pid = 0;
        int status = 0;
        // posix_spawn returns an error number and not -1, hence the comparison with 0. Waiting for
        // the child guarantees that its result is complete before it is read.
        if (posix_spawn(&pid, s_ProgramPath, nullptr, nullptr, arguments, environ) != 0 || waitpid(pid, &status, 0) != pid)
        {
            unlink(resultPath);
            return state.SkipWithError("the player's process did not start");
        }
        std::ifstream result(resultPath);
        std::string word;
        double seconds = 0;
        result >> word;
        // The file is reused between iterations, so the exit status matters as well: a child that
        // dies before writing would leave the previous iteration's seconds in place.
        if (word != "seconds" || !(result >> seconds) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            // Reads the rest of the line, including the space after "error", so the message needs
            // no space after its colon: "the Metal player failed: the player ended".
            std::getline(result, word);
            unlink(resultPath);
            // Static, so the text behind the pointer given to SkipWithError outlives this call.
            static std::string reason;
            reason = "the Metal player failed:" + word;
            return state.SkipWithError(reason.c_str());
        }
        state.SetIterationTime(seconds);
    }
    unlink(resultPath);
    // The child times kLevelFrames frames per run, so the items are again frames.
    state.SetItemsProcessed(state.iterations() * kLevelFrames);
}

void Frames_MetalClientPlayer(benchmark::State& state)
{
    Frames_MetalPlayer(state, true);
}

void Frames_MetalDirectPlayer(benchmark::State& state)
{
    Frames_MetalPlayer(state, false);
}
} // namespace framebench
