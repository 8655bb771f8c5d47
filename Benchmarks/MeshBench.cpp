// 1,000 meshes of 1,000 vertices each, uploaded and drawn through mesh renderers with the
// level's unlit material, and in the same run the same buffers filled and drawn by raw GL
// calls with the same program on the same context. After the table it prints meshes per
// second of both and the renderers' time over raw GL's.
#include "BestTimeReporter.h"

#include "Classes/PlayerBoot.h"
#include "Classes/ShellMain.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Project.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/GLES/GLESContext.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kMeshes = 1000;
// A 25 x 40 grid: 1,000 vertices, 936 quads.
constexpr int kColumns = 25;
constexpr int kRows = 40;
constexpr int kVertices = kColumns * kRows;

// The player booted once on a copy of the data set, with the meshes and their renderers.
struct Scene
{
    // Before the harness: it goes after it, with the display the engine drew into.
    std::unique_ptr<PlayerBundle> bundle;
    std::unique_ptr<plat::testing::LifecycleHarness> harness;
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    std::vector<Mesh*> meshes;
    std::vector<MeshRenderer*> renderers;
    Material* material = nullptr;

    bool Boot()
    {
        bundle = std::make_unique<PlayerBundle>(COBBLE_DEFAULT_DATA);
        if (bundle->Path().empty())
            return false;
        plat::SetPresentCapture(false);
        plat::testing::HarnessOptions options = bundle->Options();
        // The phone at its own two pixels per point (the tests run it at one): what a frame costs there.
        options.profile = plat::FixedProfile();
        options.captureStdout = false;
        harness = std::make_unique<plat::testing::LifecycleHarness>(options);
        // The scripts registered as the player registers them: the scenes' script components find their classes.
        // The engine's test scene, by name, as the first scene.
        SetFirstSceneName(Manifest::kTestScene);
        if (StartPlayer(*harness, RegisterScriptModules) != nullptr || !harness->Frames(2) || !IsGfxDevice())
            return false;
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        GameObject* crate = scene != nullptr ? scene->FindRoot(Manifest::Garage::kCrates[0]) : nullptr;
        MeshRenderer* crateRenderer = crate != nullptr ? crate->QueryComponent<MeshRenderer>() : nullptr;
        material = crateRenderer != nullptr ? RendererGetSharedMaterial(*crateRenderer) : nullptr;
        if (material == nullptr)
            return false;

        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                positions.push_back(Vector3f(float(column) / kColumns - 0.5f, float(row) / kRows - 0.5f, 0.0f));
        for (int row = 0; row + 1 < kRows; ++row)
            for (int column = 0; column + 1 < kColumns; ++column)
            {
                const uint32_t a = uint32_t(row * kColumns + column), b = a + 1, c = a + kColumns, d = c + 1;
                for (uint32_t index : {a, c, b, b, c, d})
                    indices.push_back(index);
            }
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        for (int i = 0; i < kMeshes; ++i)
        {
            Mesh* mesh = CreateObjectOfType<Mesh>();
            mesh->MarkDynamic();
            mesh->SetVertices(positions.data(), kVertices);
            mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, true);
            GameObject& object = CreateGameObjectWithComponents("MeshBench", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            object.GetTransform().SetPosition(Vector3f(float(i % 40) * 0.05f - 1.0f, float(i / 40) * 0.05f - 0.6f, 0.0f));
            object.QueryComponent<MeshFilter>()->SetSharedMesh(mesh->GetInstanceID());
            MeshRenderer* renderer = object.QueryComponent<MeshRenderer>();
            RendererSetMaterial(*renderer, material);
            meshes.push_back(mesh);
            renderers.push_back(renderer);
        }
        return true;
    }
    ~Scene()
    {
        if (harness != nullptr)
            harness->Terminate();
    }
};

std::unique_ptr<Scene> s_Scene;

Scene* TheScene()
{
    if (s_Scene == nullptr)
    {
        s_Scene = std::make_unique<Scene>();
        if (!s_Scene->Boot())
        {
            std::fprintf(stderr, "MeshBench: the player did not start on the default data set\n");
            s_Scene->renderers.clear();
        }
    }
    return s_Scene->renderers.empty() ? nullptr : s_Scene.get();
}

// Every mesh takes new vertices, so each draw uploads first.
void Meshes_Renderers(benchmark::State& state)
{
    Scene* scene = TheScene();
    if (scene == nullptr)
        return state.SkipWithError("no player");
    ContextScopeGLES scope(GetMainDisplayContextGLES());
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        const int channels = scene->material->SetPass(0);
        for (int i = 0; i < kMeshes; ++i)
        {
            scene->meshes[size_t(i)]->SetVertices(scene->positions.data(), kVertices);
            scene->renderers[size_t(i)]->DrawSubset(device, 0, uint32_t(channels));
        }
        // The device's finish also tells its buffer pool that the GPU is done with the draws.
        device.FinishRenderingAndWait();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes);
}

// The renderers' own buffers and program, filled and drawn by hand.
void Meshes_RawGL(benchmark::State& state)
{
    Scene* scene = TheScene();
    if (scene == nullptr)
        return state.SkipWithError("no player");
    ContextScopeGLES scope(GetMainDisplayContextGLES());
    GfxDevice& device = GetGfxDevice();
    // One draw through the device binds the program and uploads every mesh once.
    const int channels = scene->material->SetPass(0);
    for (MeshRenderer* renderer : scene->renderers)
        renderer->DrawSubset(device, 0, uint32_t(channels));
    glFinish();
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint world = glGetUniformLocation(GLuint(program), "zizav_ObjectToWorld");
    // The position input under either of the names the device binds to the vertex channel.
    GLint vertex = -1;
    for (const char* name : {"_glesVertex", "in_POSITION0"})
        if (vertex < 0)
            vertex = glGetAttribLocation(GLuint(program), name);
    if (vertex < 0)
        return state.SkipWithError("the material's program has no vertex input");
    std::vector<GLuint> vertexBuffers, indexBuffers;
    GLenum indexType = GL_UNSIGNED_SHORT;
    std::vector<Matrix4x4f> matrices;
    for (size_t i = 0; i < scene->meshes.size(); ++i)
    {
        MeshDrawBinding binding;
        if (!scene->meshes[i]->GetMeshBuffers(binding, 0x01, nullptr, false) || binding.streamCount == 0 || binding.indexBuffer == nullptr)
            return state.SkipWithError("a mesh has no buffers");
        vertexBuffers.push_back(static_cast<BufferGLES*>(binding.streams[0].buffer)->GetGLName());
        indexBuffers.push_back(static_cast<BufferGLES*>(binding.indexBuffer)->GetGLName());
        indexType = binding.indexBuffer->GetDesc().stride == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        matrices.push_back(scene->renderers[i]->GetWorldMatrix());
    }
    glBindVertexArray(0);
    glEnableVertexAttribArray(GLuint(vertex));
    const GLsizeiptr bytes = GLsizeiptr(scene->positions.size() * sizeof(Vector3f));
    for (auto _ : state)
    {
        for (int i = 0; i < kMeshes; ++i)
        {
            glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[size_t(i)]);
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, scene->positions.data());
            glVertexAttribPointer(GLuint(vertex), 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[size_t(i)]);
            if (world >= 0)
                glUniformMatrix4fv(world, 1, GL_FALSE, matrices[size_t(i)].GetPtr());
            glDrawElements(GL_TRIANGLES, GLsizei(scene->indices.size()), indexType, nullptr);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes);
    glDisableVertexAttribArray(GLuint(vertex));
    // The device's cache no longer tells the truth about the context.
    device.InvalidateState();
}

// The software rasterizer shares the machine: the best of a few repetitions is compared.
BENCHMARK(Meshes_Renderers)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));
BENCHMARK(Meshes_RawGL)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));

class RatioReporter : public BestTimeReporter
{
public:
    void PrintRatios() const
    {
        const double renderers = Seconds("Meshes_Renderers");
        const double raw = Seconds("Meshes_RawGL");
        if (renderers <= 0 || raw <= 0)
            return;
        std::printf("\n%d meshes of %d vertices, uploaded and drawn: renderers %.0f meshes/s, raw GL %.0f meshes/s\n", kMeshes,
            kVertices, kMeshes / renderers, kMeshes / raw);
        std::printf("renderers / raw GL time: %.2fx\n", renderers / raw);
    }
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    std::fflush(stdout);
    s_Scene.reset();
    return 0;
}
