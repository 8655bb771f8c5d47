/*
 * Puts an ad banner into the menu scene: a quad mesh drawn with the menus' sprite material, a box
 * collider for taps and the AdBanner script. Each component and the mesh are handed to the
 * authoring as they are made, and the script comes last because it refers to the renderer.
 */
#include "Tools/DataGen/menus/MenuAdBannerContent.h"

#include "Content/Manifest/menus/MenuAdBanner.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/screens/AdBanner.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

namespace
{
namespace Banner = Manifest::MenuAdBanner;

// A unit quad facing the camera, white so the picture keeps its own colours.
Mesh& BannerQuad()
{
    Mesh* mesh = CreateObjectOfType<Mesh>();
    mesh->SetName(Banner::kQuadMesh);
    const Vector3f positions[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    // The normals point along -z, and the triangles below are wound to match: 0, 2, 1 has its face
    // normal along -z too.
    const Vector3f normals[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    // Two numbers per corner in the order of the positions, from (0, 0) at the lower left to (1,
    // 1) at the upper right.
    const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const ColorRGBA32 white[] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetColors32(white, 4);
    mesh->SetUVs(0, uv, 2, 4);
    mesh->SetTriangles(triangles, 6, 0, true);
    return *mesh;
}
}

void AddEpisodeSelectAdBanner(DailyMenuAuthoring& a)
{
    const float* at = Banner::kAt;
    GameObject& banner = a.make(Banner::kObject, Vector3f(at[0], at[1], at[2]), nullptr);
    // The height is used for both axes, so the banner starts out square.
    banner.GetTransform().SetLocalScale(Vector3f(Banner::kHeight, Banner::kHeight, 1.0f));
    Mesh& quad = BannerQuad();
    a.asset(&quad);
    auto* filter = static_cast<MeshFilter*>(AddComponent(banner, TypeOf<MeshFilter>()));
    filter->SetSharedMesh(quad.GetInstanceID());
    a.add(filter);
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(banner, TypeOf<MeshRenderer>()));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(a.spriteLook->GetInstanceID(), 0);
    renderer->SetSortingOrder(Banner::kSortingOrder);
    a.add(renderer);
    // The tap area: a click on the shown picture.
    auto* tapArea = static_cast<BoxCollider*>(AddComponent(banner, TypeOf<BoxCollider>()));
    // The size is in the object's own units: 1 by 1 covers the quad exactly and grows with its
    // scale.
    tapArea->SetSize(Vector3f(1.0f, 1.0f, 0.2f));
    a.add(tapArea);
    Cobblecart::AdBanner& shown = AttachMenuScript<Cobblecart::AdBanner>(a, banner);
    // Runs before the fields are set, so that nothing it assigns can overwrite them.
    shown.Ctor();
    shown.slot = Banner::kSlot;
    shown.display = WrapOf<ZizavEngine::Component>(*renderer);
}
