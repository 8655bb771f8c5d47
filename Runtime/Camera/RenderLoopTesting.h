#pragma once

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/StandInPassTesting.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Transform/Transform.h"

#include <string>
#include <utility>
#include <vector>

class RenderLoopTestScreen : public ScreenManager
{
public:
    // The size is settled here for the object's whole life. The setters below drop their
    // arguments, so after SetResolutionImmediate reports success, GetWidth and GetHeight still
    // give the constructor's numbers.
    explicit RenderLoopTestScreen(int width = 320, int height = 200)
        : m_Width(width)
        , m_Height(height)
    {
    }
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetCurrentResolution() const override { return Resolution {m_Width, m_Height, 60}; }
    int GetSleepTimeout() const override { return -1; }
    void SetSleepTimeout(int) override {}
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    float GetDPI() const override { return 0; }
    int GetScreenOrientation() const override { return 1; }
    void SetScreenOrientation(int) override {}

private:
    int m_Width;
    int m_Height;
};

// Makes a stand-in program of every program it is given, reading vertex positions, so passes
// apply and may batch; counts the render jobs it runs.
class RenderLoopTestDevice : public RecordingMeshDevice
{
public:
    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource&, CreateGpuProgramOutput& output) override
    {
        // The source is ignored, so program text cannot make creation fail; the result carries its
        // type and nothing else from the arguments. It is handed out as a raw pointer and this
        // device keeps no record of it.
        GpuProgram* program = new GpuProgram();
        program->SetType(programType);
        output.channelMask = 1;
        return program;
    }
    // Adds the size of the batch before running it, so two calls with counts 3 and 2 leave
    // renderJobs at 5. The call names GfxDevice explicitly, which runs that class's version
    // whatever the direct base does.
    void ExecuteRenderJobs(int count, GfxDeviceAsyncCommand::JobFunc job, GfxDeviceAsyncCommand::ArgScratch* const* scratches,
        const GfxDeviceAsyncCommand::Arg* arg, JobFence& fence) override
    {
        renderJobs += count;
        GfxDevice::ExecuteRenderJobs(count, job, scratches, arg, fence);
    }
    int GetRenderLoopJobCount(int) const override { return jobCount; }
    // Records the state and still passes it on, so the device's own stencil tracking keeps
    // working. The list holds the bare pointer: compare it with states that are still alive, and
    // do not expect it to keep them so.
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        stencilStates.emplace_back(state, stencilRef);
        GfxDevice::SetStencilState(state, stencilRef);
    }

    // Unlike the stencil override, this one ends here: the flags are logged and not forwarded to a
    // base class.
    void SetRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags) override { surfaceFlags.emplace_back(surface, flags); }

    int renderJobs = 0;
    // Every surface flag set, in order.
    std::vector<std::pair<RenderSurfaceBase*, uint32_t>> surfaceFlags;
    // Every stencil state set, with its reference.
    std::vector<std::pair<const DeviceStencilState*, int>> stencilStates;
    // What GetRenderLoopJobCount reports, whatever argument it gets. A test sets it above 1 before
    // rendering to have the loop offered more than one job.
    int jobCount = 1;
};

// Cameras on a screen (320 x 200 unless given), without a device.
class CameraScreenTests : public MeshTests
{
protected:
    explicit CameraScreenTests(int width = 320, int height = 200)
        : m_ScreenWidth(width)
        , m_ScreenHeight(height)
    {
    }
    void SetUp() override
    {
        MeshTests::SetUp();
        // Installed after the base set-up, so this screen is the one in force when a test makes
        // its first camera.
        SetScreenManager(new RenderLoopTestScreen(m_ScreenWidth, m_ScreenHeight));
    }
    void TearDown() override
    {
        MeshTests::TearDown();
        SetScreenManager(nullptr);
    }
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        Behaviour::RegisterClass();
        Camera::RegisterClass();
    }
    // The camera the matrix and point tests know: at (1, 2, 3) looking down +z, field of view 90
    // (cotangent 1), near 1, far 11.
    Camera& MakeCamera()
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
        gameObject.GetTransform().SetPosition(Vector3f(1, 2, 3));
        Camera& camera = *gameObject.QueryComponent<Camera>();
        camera.SetFov(90.0f);
        // With the camera at z = 3, the near plane lies at world z = 3 + 1 = 4 and the far plane
        // at 3 + 11 = 14. At distance 10 the half height is 10 * tan(45 degrees) = 10, so the view
        // spans y from 2 - 10 = -8 to 2 + 10 = 12. Changing the position or a clip distance moves
        // all these numbers.
        camera.SetNearClip(1.0f);
        camera.SetFarClip(11.0f);
        return camera;
    }

private:
    int m_ScreenWidth;
    int m_ScreenHeight;
};

// A scene of quads with stand-in shaders, seen by one camera.
class RenderLoopTests : public MeshTests
{
protected:
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        Shader::RegisterClass();
        Material::RegisterClass();
        Behaviour::RegisterClass();
        Camera::RegisterClass();
    }
    void SetUp() override
    {
        MeshTests::SetUp();
        // Set after the base set-up, so this device is the current one for the test. It is a
        // member of the fixture and is passed by address, so nothing may use it once the fixture
        // is gone.
        SetGfxDevice(&loopDevice);
        SetScreenManager(new RenderLoopTestScreen());
        // The name tables, keywords and tags must exist before a shader is built, since MakeShader
        // turns tag names into IDs and parses the shader at once.
        BuildBuiltinParamNameTables();
        InitShaderKeywords();
        ShaderLab::InitShaderTags();
        // These two lines belong together: the count of 1 covers just entry 0. The capabilities
        // are global, which is why TearDown resets them.
        GetGraphicsCaps().gles.programKinds[0] = 4;
        GetGraphicsCaps().gles.programKindCount = 1;
        // Messages that are logged once would otherwise stay silent in a test that expects them,
        // if an earlier test had already used them up.
        ClearLogOnce();
    }
    void TearDown() override
    {
        MeshTests::TearDown();
        SetScreenManager(nullptr);
        Shader::Cleanup();
        GetGraphicsCaps().Reset();
        DestroyBuiltinParamNameTables();
    }

    // One sub-shader whose passes carry the given LightMode tags (null: none), with sub-shader
    // tags as (name, value) pairs and further tags of passes by pass index; every pass has a
    // variant of its programs for each of `variantKeywords`.
    Shader& MakeShader(const char* name, const std::vector<const char*>& lightModes, const std::vector<std::pair<const char*, const char*>>& tags = {},
        const std::vector<std::pair<size_t, std::pair<const char*, const char*>>>& passTags = {}, const std::vector<const char*>& variantKeywords = {})
    {
        using namespace ShaderLab;
        Shader* shader = CreateObjectOfType<Shader>();
        // The parsed form is filled in by hand, in the place where loaded shader data would stand,
        // so no shader text is compiled.
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = name;
        parsed.m_SubShaders.emplace_back();
        SerializedSubShader& subShader = parsed.m_SubShaders.back();
        for (const auto& tag : tags)
            subShader.m_Tags.tags[GetShaderTagID(tag.first)] = GetShaderTagID(tag.second);
        for (const char* mode : lightModes)
        {
            // A null mode leaves the pass with no LightMode entry at all, rather than an empty
            // one. For modes {"ForwardBase", nullptr}, pass 0 carries the tag and pass 1 does not.
            SerializedPass pass = MakeStandInPass(variantKeywords);
            if (mode != nullptr)
                pass.m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(mode);
            // The pass is not in the list yet, so the list's size is the index this pass will get:
            // while the second pass is built the size is 1, and tags given for index 1 match. An
            // index beyond the last pass matches nothing and is dropped silently. These tags are
            // written after the light mode, so a "LightMode" given here replaces it.
            for (const auto& tag : passTags)
                if (tag.first == subShader.m_Passes.size())
                    pass.m_State.m_Tags.tags[GetShaderTagID(tag.second.first)] = GetShaderTagID(tag.second.second);
            subShader.m_Passes.push_back(std::move(pass));
        }
        // Both calls come after the passes are in place, because they work on the parsed form as
        // it stands; a pass added later would not be seen by them.
        shader->OnDataRead();
        shader->ParseIfNeeded();
        return *shader;
    }

    // A shader of several sub-shaders in priority order, each with passes of these light modes
    // (null for none).
    Shader& MakeShaderOfSubShaders(const char* name, const std::vector<std::vector<const char*>>& subShaders)
    {
        using namespace ShaderLab;
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = name;
        for (const std::vector<const char*>& lightModes : subShaders)
        {
            // The new sub-shader is reached through back() each time, as growing the vector may
            // move the earlier ones and leave a kept reference dangling. Given {{"Deferred"},
            // {"ForwardBase", "ShadowCaster"}}, the result has two sub-shaders, with one and two
            // passes.
            parsed.m_SubShaders.emplace_back();
            for (const char* mode : lightModes)
            {
                SerializedPass pass = MakeStandInPass({});
                if (mode != nullptr)
                    pass.m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(mode);
                parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
            }
        }
        shader->OnDataRead();
        shader->ParseIfNeeded();
        return *shader;
    }

    Material& MakeMaterial(Shader& shader)
    {
        Material* material = CreateObjectOfType<Material>();
        material->SetShader(&shader);
        return *material;
    }

    Camera& MakeCamera()
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
        // Left unrotated, the camera looks along +z, so a quad at the default position lies 5
        // units in front of it. A quad at z = -6 would be behind it.
        gameObject.GetTransform().SetPosition(Vector3f(0, 0, -5));
        return *gameObject.QueryComponent<Camera>();
    }

    MeshRenderer& MakeQuad(Material* material, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Mesh& mesh = Quad();
        // The null at the end closes the variable-length list of component names and must stay
        // last.
        GameObject& gameObject = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject.GetTransform().SetPosition(position);
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
        MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
        // Without a material the renderer keeps the material slots it was created with, which lets
        // a test cover a renderer that was given none.
        if (material != nullptr)
        {
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(material->GetInstanceID(), 0);
        }
        // Comes after the filter has its mesh, so that the renderer picks up that mesh; a test
        // that swaps the mesh later has to repeat this call.
        renderer.UpdateCachedMesh();
        return renderer;
    }

    RenderLoopTestDevice loopDevice;
};
