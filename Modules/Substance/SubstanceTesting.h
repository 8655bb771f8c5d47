/*
 * Builds everything a procedural material test needs in memory. The fixture makes one package per
 * test on first use, then textures and materials that refer to each other by instance ID, and
 * hands each object to OnLoaded once its own data is filled in. The UIDs below tie the pieces
 * together: the graph, the texture records and the altered-texture sets of the inputs must agree
 * on them. Static helpers then read back pixels and the kit's count of computed outputs.
 */
#pragma once

// Test helpers of the procedural materials: a fresh object system with the procedural classes,
// a package with one graph of two outputs, and materials over it.

#include "Modules/Substance/ProceduralMaterial.h"
#include "Modules/Substance/ProceduralTexture.h"
#include "Modules/Substance/SubstanceArchive.h"
#include "Modules/Substance/SubstanceCache.h"
#include "Modules/Substance/SubstanceSystem.h"
#include "Platform/Substance/SubstanceGraph.h"
#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <gtest/gtest.h>

namespace SubstanceTesting
{
// Graph "wall": a colour output (UID 200) from the input "tint" and a grain output (UID 201)
// of noise scaled by the input "grain"; 4 x 4 texels.
constexpr uint32_t kSizeUid = 100, kTintUid = 101, kGrainUid = 102;
constexpr uint32_t kColourOutput = 200, kGrainOutput = 201;

// Nodes are named by their position in graph.nodes: colour is 0, noise 1 and scaled 2. So
// scaled.args[0] = 1 reads the noise, and the outputs pair UID 200 with node 0 and UID 201 with
// node 2. Reordering the nodes means changing these indices too.
inline std::string WallAssembly()
{
    using namespace plat::substance;
    Graph graph;
    graph.name = "wall";
    // The size is given as powers of two, so {2, 2} stands for 4 x 4 texels.
    graph.inputs.push_back({kSizeUid, kInputInt2, "$outputsize", {2, 2, 0, 0}});
    graph.inputs.push_back({kTintUid, kInputFloat4, "tint", {1, 0, 0, 1}});
    graph.inputs.push_back({kGrainUid, kInputFloat1, "grain", {1, 0, 0, 0}});
    GraphNode colour;
    colour.op = kNodeInputColor;
    colour.args[0] = int32_t(kTintUid);
    GraphNode noise;
    noise.op = kNodeNoise;
    noise.args[0] = 2;
    GraphNode scaled;
    scaled.op = kNodeInputScale;
    scaled.args[0] = 1;
    scaled.args[1] = int32_t(kGrainUid);
    graph.nodes = {colour, noise, scaled};
    graph.outputs = {{kColourOutput, 0}, {kGrainOutput, 2}};
    return WriteAssembly({graph});
}

// Sets both type fields to the same value. The values array must hold four floats even when the
// type uses fewer, since all four are copied.
inline SubstanceInput MakeInput(const char* name, int32_t internalType, uint32_t uid, uint32_t index, std::set<uint32_t> altered, const float values[4])
{
    SubstanceInput input;
    input.name = name;
    input.type = internalType;
    input.internalType = internalType;
    input.internalIdentifier = uid;
    input.internalIndex = index;
    input.alteredTexturesUID = std::move(altered);
    std::copy(values, values + 4, input.value.scalar);
    return input;
}

class SubstanceTest : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        Texture2D::RegisterClass();
        Shader::RegisterClass();
        Material::RegisterClass();
        SubstanceArchive::RegisterClass();
        ProceduralMaterial::RegisterClass();
        ProceduralTexture::RegisterClass();
    }

    void TearDown() override
    {
        // The system and the cache root are reached through static calls and would carry over into
        // the next test. They go first, while the object system that the base class takes down
        // still exists.
        SubstanceSystem::Destroy();
        SubstanceCache::SetRoot("");
        GameObjectTest::TearDown();
    }

    // All materials of one test share this package. gtest builds a new fixture for each test, so
    // the pointer starts out null again.
    SubstanceArchive& Package()
    {
        if (m_Package == nullptr)
        {
            m_Package = CreateObjectOfType<SubstanceArchive>(kMemSubstance);
            m_Package->SetAssembly(WallAssembly());
        }
        return *m_Package;
    }

    ProceduralTexture& MakeTexture(uint32_t outputUid, const char* name)
    {
        ProceduralTexture* texture = CreateObjectOfType<ProceduralTexture>(kMemSubstance);
        texture->Reset();
        texture->SetName(name);
        ProceduralTextureRecord record;
        // The output UID belongs in the high word, and the widening has to come before the shift.
        // For 200, OutputUid() gives 200 and WorkingUid() gives 0.
        record.substanceTextureUID = uint64_t(outputUid) << 32;
        record.format = 1;
        record.mipmaps = 1;
        record.alphaSourceIsGrayscale = false;
        texture->SetRecord(record);
        texture->OnLoaded(0);
        return *texture;
    }

    // A loaded material of the wall graph with its two textures, readable, in the behaviour.
    ProceduralMaterial& MakeMaterial(int32_t behavior, const char* name = "Wall", uint8_t hashByte = 7, bool readable = true)
    {
        ProceduralTexture& colour = MakeTexture(kColourOutput, "Wall_colour");
        ProceduralTexture& grain = MakeTexture(kGrainOutput, "Wall_grain");
        ProceduralMaterial* material = CreateObjectOfType<ProceduralMaterial>(kMemSubstance);
        material->Reset();
        material->SetName(name);
        material->SubstancePackage().SetInstanceID(Package().GetInstanceID());
        // The order here fixes the indices for TextureOf: 0 is the colour, 1 the grain.
        material->GetTextures().push_back(PPtr<ProceduralTexture>(&colour));
        material->GetTextures().push_back(PPtr<ProceduralTexture>(&grain));
        ProceduralMaterialData& data = material->GetData();
        data.loadingBehavior = behavior;
        data.prototypeName = "wall";
        data.flags = readable ? uint32_t(kMaterialReadable) : 0u;
        // Materials made with different hashByte values have different hashes.
        data.hash.bytes[0] = hashByte;
        const float size[4] = {2, 2, 0, 0}, tint[4] = {1, 0, 0, 1}, grainScale[4] = {1, 0, 0, 0};
        // Types 8, 3 and 0 have 2, 4 and 1 components in SubstanceComponentCount, matching the
        // graph's inputs, and the indices follow the graph's input order. The size alters both
        // outputs, while tint and grain alter one each.
        data.inputs.push_back(MakeInput("$outputsize", 8, kSizeUid, 0, {kColourOutput, kGrainOutput}, size));
        data.inputs.push_back(MakeInput("tint", 3, kTintUid, 1, {kColourOutput}, tint));
        data.inputs.push_back(MakeInput("grain", 0, kGrainUid, 2, {kGrainOutput}, grainScale));
        colour.SubstanceMaterial().SetInstanceID(material->GetInstanceID());
        grain.SubstanceMaterial().SetInstanceID(material->GetInstanceID());
        // Loading comes last, after the package, textures, inputs and back references are in
        // place.
        material->OnLoaded(0);
        return *material;
    }

    static ProceduralTexture& TextureOf(ProceduralMaterial& material, size_t index)
    {
        return *static_cast<ProceduralTexture*>(material.GetTextures()[index]);
    }

    // The count belongs to the link's handle, so materials sharing one link see the same number.
    // An unlinked material gives 0.
    static uint32_t ComputedOutputs(ProceduralMaterial& material)
    {
        const SubstanceLinkedRef& linked = material.GetData().linkedData;
        return linked != nullptr ? plat::substance::HandleGetComputedOutputCount(linked->handle) : 0;
    }

    // Four bytes per texel, 64 for a 4 x 4 texture. An empty result means the read failed, which a
    // test can tell from black pixels.
    static std::vector<uint8_t> Pixels(ProceduralTexture& texture)
    {
        std::vector<uint8_t> pixels(size_t(texture.GetDataWidth()) * size_t(texture.GetDataHeight()) * 4);
        if (!texture.ReadPixels32(pixels.data()))
            pixels.clear();
        return pixels;
    }

    // Destroys every procedural material, releasing what they hold of their links.
    static void DestroyAllProcedural()
    {
        // The objects are gathered before the first is destroyed, so the search never runs over a
        // changing set.
        dynamic_array<Object*> materials;
        Object::FindObjectsOfType(TypeOf<ProceduralMaterial>(), materials);
        for (Object* material : materials)
            DestroySingleObject(material);
    }

    SubstanceArchive* m_Package = nullptr;
};
}
