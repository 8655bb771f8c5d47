/*
 * Makes two procedural materials, a wood crate and a stencil, each with the package that holds its
 * graph and the textures it generates. A graph is written to an assembly, the assembly goes into a
 * package, and the material names the graph, lists its textures and repeats the graph's inputs
 * with their values. The identifiers from the manifest tie these together, so graph, textures and
 * material inputs must use the same ones. Each result lists the objects along with the resource
 * path and the material.
 */
#include "Tools/DataGen/engine/ProceduralMaterialContent.h"

#include "Content/Manifest/engine/Procedural.h"
#include "Modules/Substance/ProceduralMaterial.h"
#include "Modules/Substance/ProceduralTexture.h"
#include "Modules/Substance/SubstanceArchive.h"
#include "Platform/Substance/SubstanceGraph.h"
#include "Runtime/Graphics/textures/Texture2D.h"

namespace
{
namespace P = Manifest::Procedural;
using namespace plat::substance;

// Wood: rings of a stretched noise blended between a light and a dark colour, and a grain map
// of the same noise through levels.
std::string WoodAssembly()
{
    Graph graph;
    graph.name = P::kGraphName;
    // These defaults are repeated as the material's input values in MakeProceduralMaterialContent;
    // change both together.
    graph.inputs.push_back({P::kSizeInput, kInputInt2, "$outputsize", {float(P::kSizeExponent), float(P::kSizeExponent), 0, 0}});
    graph.inputs.push_back({P::kLightInput, kInputFloat4, P::kLightInputName, {0.82f, 0.62f, 0.38f, 1}});
    graph.inputs.push_back({P::kDarkInput, kInputFloat4, P::kDarkInputName, {0.45f, 0.28f, 0.14f, 1}});
    graph.inputs.push_back({P::kSeedInput, kInputInt1, "$randomseed", {3, 0, 0, 0}});
    // std::copy does not check the room in the node, so the lists must fit its args and params
    // arrays. Entries not given keep the values GraphNode starts with.
    auto node = [](uint8_t op, std::initializer_list<int32_t> args, std::initializer_list<float> params) {
        GraphNode made;
        made.op = op;
        std::copy(args.begin(), args.end(), made.args);
        std::copy(params.begin(), params.end(), made.params);
        return made;
    };
    // Nodes are referred to by their position here, counted from 0, so inserting one shifts the
    // references after it. Node 5 is the noise of node 2 through levels, and node 6 blends the
    // colours 0 and 1 with it. Node 7 puts node 4, the product of 2 and 3, through levels.
    graph.nodes = {
        node(kNodeInputColor, {int32_t(P::kLightInput)}, {}),
        node(kNodeInputColor, {int32_t(P::kDarkInput)}, {}),
        node(kNodeNoise, {8, 11}, {}),
        node(kNodeGradient, {1}, {0.0f, 1.0f}),
        node(kNodeMultiply, {2, 3}, {}),
        node(kNodeLevels, {2}, {0.25f, 0.75f}),
        node(kNodeBlend, {0, 1, 5}, {}),
        node(kNodeLevels, {4}, {0.1f, 0.9f}),
    };
    // The number beside each output is its node: 6 for the diffuse, 7 for the grain.
    graph.outputs = {{P::kDiffuseOutput, 6}, {P::kGrainOutput, 7}};
    return WriteAssembly({graph});
}

ProceduralTexture& MakeOutput(const char* name, uint32_t output, int32_t type)
{
    ProceduralTexture* texture = CreateObjectOfType<ProceduralTexture>();
    texture->Reset();
    texture->SetName(name);
    ProceduralTextureRecord record;
    // The output's identifier fills the upper 32 bits and the lower half stays zero: output 5
    // would give 5 * 4294967296 = 21474836480. The cast must come before the shift, as shifting a
    // 32-bit value by 32 is undefined.
    record.substanceTextureUID = uint64_t(output) << 32;
    record.type = type;
    record.format = 1;
    record.mipmaps = 0;
    record.alphaSourceIsGrayscale = false;
    texture->SetRecord(record);
    return *texture;
}

// The stencil: the texture input stretched over the output.
std::string StencilAssembly()
{
    Graph graph;
    graph.name = P::kStencilGraphName;
    // The size is given as powers of two, so 2 and 2 mean an output of 4 by 4 pixels.
    graph.inputs.push_back({P::kStencilSizeInput, kInputInt2, "$outputsize", {2, 2, 0, 0}});
    graph.inputs.push_back({P::kStencilImageInput, kInputImage, P::kStencilInputName, {0, 0, 0, 0}});
    GraphNode image;
    image.op = kNodeInputImage;
    image.args[0] = int32_t(P::kStencilImageInput);
    graph.nodes = {image};
    graph.outputs = {{P::kStencilOutput, 0}};
    return WriteAssembly({graph});
}

Texture2D& MakeStencilSource()
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    texture->SetName(P::kStencilSource);
    // Readable: the material decodes it from memory.
    texture->InitTexture(P::kStencilSize, P::kStencilSize, 4, 0, 1, -1, nullptr, 2);
    texture->SetIsReadable(true);
    // Texels lie row by row with four bytes each and no gap between rows: channel 2 of the texel
    // at x 1, y 0 is byte (0 + 1) * 4 + 2 = 6.
    uint8_t* pixels = texture->GetImageData()->pixels;
    for (int y = 0; y < P::kStencilSize; ++y)
        for (int x = 0; x < P::kStencilSize; ++x)
            for (int c = 0; c < 4; ++c)
                pixels[(y * P::kStencilSize + x) * 4 + c] = P::StencilTexel(x, y, c);
    return *texture;
}

// Fills one material input. The uid must be that of the graph's input, and altered names the
// outputs that depend on it. An empty values list leaves the scalars as constructed, which the
// image input uses because its value is a texture.
SubstanceInput Input(const char* name, int32_t type, int32_t internalType, uint32_t uid, uint32_t index, std::set<uint32_t> altered,
    std::initializer_list<float> values)
{
    SubstanceInput input;
    input.name = name;
    input.label = name;
    input.type = type;
    input.internalType = internalType;
    input.internalIdentifier = uid;
    input.internalIndex = index;
    input.alteredTexturesUID = std::move(altered);
    std::copy(values.begin(), values.end(), input.value.scalar);
    return input;
}
}

std::vector<ProceduralMaterialContent> MakeProceduralMaterialContent()
{
    SubstanceArchive* package = CreateObjectOfType<SubstanceArchive>();
    package->SetName(P::kPackageName);
    package->SetAssembly(WoodAssembly());
    ProceduralTexture& diffuse = MakeOutput(P::kDiffuseTexture, P::kDiffuseOutput, 1);
    ProceduralTexture& grain = MakeOutput(P::kGrainTexture, P::kGrainOutput, 2);

    ProceduralMaterial* material = CreateObjectOfType<ProceduralMaterial>();
    material->Reset();
    material->SetName(P::kMaterialName);
    // The link is made by instance ID, so the package has to exist before the material refers to
    // it.
    material->SubstancePackage().SetInstanceID(package->GetInstanceID());
    material->GetTextures().push_back(PPtr<ProceduralTexture>(&diffuse));
    material->GetTextures().push_back(PPtr<ProceduralTexture>(&grain));
    ProceduralMaterialData& data = material->GetData();
    data.loadingBehavior = kLoadingGenerateAtLoad;
    data.prototypeName = P::kGraphName;
    data.flags = kMaterialReadable;
    // The bytes run from C0 to CF here and from D0 to DF for the stencil, so the two materials
    // have different hashes.
    for (uint8_t i = 0; i < 16; ++i)
        data.hash.bytes[i] = uint8_t(0xC0 + i);
    // The index counts 0 to 3 in the order of the graph's inputs. Size and seed list both outputs
    // as altered, while the two colours list the diffuse alone.
    data.inputs.push_back(Input("$outputsize", 1, 8, P::kSizeInput, 0, {P::kDiffuseOutput, P::kGrainOutput}, {float(P::kSizeExponent), float(P::kSizeExponent)}));
    data.inputs.push_back(Input(P::kLightInputName, 3, 3, P::kLightInput, 1, {P::kDiffuseOutput}, {0.82f, 0.62f, 0.38f, 1}));
    data.inputs.push_back(Input(P::kDarkInputName, 3, 3, P::kDarkInput, 2, {P::kDiffuseOutput}, {0.45f, 0.28f, 0.14f, 1}));
    data.inputs.push_back(Input("$randomseed", 1, 4, P::kSeedInput, 3, {P::kDiffuseOutput, P::kGrainOutput}, {3}));
    // The link runs both ways: the material lists its textures, and each texture points back to
    // its material. It is set here because the material did not exist when the textures were made.
    diffuse.SubstanceMaterial().SetInstanceID(material->GetInstanceID());
    grain.SubstanceMaterial().SetInstanceID(material->GetInstanceID());
    ProceduralMaterialContent crate {P::kResourcePath, {package, &diffuse, &grain, material}, material};

    SubstanceArchive* stencilPackage = CreateObjectOfType<SubstanceArchive>();
    stencilPackage->SetName(P::kStencilPackageName);
    stencilPackage->SetAssembly(StencilAssembly());
    Texture2D& source = MakeStencilSource();
    ProceduralTexture& stencilOutput = MakeOutput(P::kStencilTexture, P::kStencilOutput, 1);
    ProceduralMaterial* stencil = CreateObjectOfType<ProceduralMaterial>();
    stencil->Reset();
    stencil->SetName(P::kStencilMaterialName);
    stencil->SubstancePackage().SetInstanceID(stencilPackage->GetInstanceID());
    stencil->GetTextures().push_back(PPtr<ProceduralTexture>(&stencilOutput));
    ProceduralMaterialData& stencilData = stencil->GetData();
    stencilData.loadingBehavior = kLoadingGenerateAtLoad;
    stencilData.prototypeName = P::kStencilGraphName;
    stencilData.flags = kMaterialReadable;
    for (uint8_t i = 0; i < 16; ++i)
        stencilData.hash.bytes[i] = uint8_t(0xD0 + i);
    stencilData.inputs.push_back(Input("$outputsize", 1, 8, P::kStencilSizeInput, 0, {P::kStencilOutput}, {2, 2}));
    SubstanceInput image = Input(P::kStencilInputName, 8, 5, P::kStencilImageInput, 1, {P::kStencilOutput}, {});
    // The texture must be set before the push below, which stores a copy of the input.
    image.value.texture = PPtr<Texture2D>(&source);
    stencilData.inputs.push_back(image);
    stencilOutput.SubstanceMaterial().SetInstanceID(stencil->GetInstanceID());
    ProceduralMaterialContent stencilContent {P::kStencilResourcePath, {stencilPackage, &source, &stencilOutput, stencil}, stencil};
    return {crate, stencilContent};
}
