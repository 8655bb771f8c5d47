/*
 * A mesh reference is kept by instance ID and pushed into the mesh renderer of the same game
 * object whenever it may have changed: on load, when a component is added, when the mesh is set,
 * and when the object is torn down. Each push sets the renderer's mesh ID and then has it refresh
 * its cached pointer, and the game object is told through a message. The renderer also pulls the
 * ID when it loads, so either component may come first.
 */
#include "Runtime/Graphics/Mesh/MeshFilter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(MeshFilter)
IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

MessageIdentifier kOnMeshFilterChanged("OnMeshFilterChanged", MessageIdentifier::kNoOptions);

namespace
{
void OnMeshFilterAddedComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->UpdateRenderer();
}

void InitializeMeshFilterClass()
{
    // Makes a filter push its mesh again when a component is added, since that component may be
    // the renderer it had been missing.
    GetMessageHandler().RegisterMessageCallback(TypeOf<MeshFilter>(), kOnDidAddComponent, &OnMeshFilterAddedComponent, nullptr);
    // Older files name the mesh as the level-of-detail mesh.
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
}
}

void MeshFilter::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeMeshFilterClass;
    RegisterObjectClass<MeshFilter>(33, "MeshFilter", options);
}

MeshFilter::MeshFilter(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
{
}

void MeshFilter::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    UpdateRenderer();
}

void MeshFilter::SetSharedMesh(int32_t meshInstanceID)
{
    // Stored before the game object is looked up: a filter without one still keeps the ID, and a
    // later UpdateRenderer passes it on.
    m_Mesh.SetInstanceID(meshInstanceID);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>())
    {
        // The renderer drops its batch range only when the mesh it drew changes.
        renderer->SetSharedMesh(meshInstanceID);
        // Setting the ID alone does not change what is drawn; this resolves it to a mesh and
        // recomputes the bounds.
        renderer->UpdateCachedMesh();
    }
    // Sent also when there is no renderer, as other components may follow the filter's mesh.
    gameObject->SendMessage(kOnMeshFilterChanged);
}

void MeshFilter::UpdateRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    // Skipped when the IDs already agree, so repeated calls do not recompute bounds; the message
    // below is sent either way.
    if (renderer != nullptr && renderer->GetSharedMeshID() != m_Mesh.GetInstanceID())
    {
        renderer->SetSharedMesh(m_Mesh.GetInstanceID());
        renderer->UpdateCachedMesh();
    }
    gameObject->SendMessage(kOnMeshFilterChanged);
}

void MeshFilter::PrepareForGameObjectDestruction()
{
    Super::PrepareForGameObjectDestruction();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    // The renderer would otherwise go on drawing the mesh of a filter that is going away. ID 0
    // means no mesh.
    if (renderer != nullptr && renderer->GetSharedMeshID() != 0)
    {
        renderer->SetSharedMesh(0);
        renderer->UpdateCachedMesh();
    }
    gameObject->SendMessage(kOnMeshFilterChanged);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* instance = Mesh::InstantiateForOwner(m_Mesh, *this);
    // When the filter already has its own copy, the IDs match and the renderer is left alone; a
    // null result changes nothing either.
    if (instance != nullptr && instance->GetInstanceID() != m_Mesh.GetInstanceID())
    {
        MeshRenderer* renderer = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<MeshRenderer>() : nullptr;
        // Copied before SetSharedMesh, because the renderer clears its batch range when its cached
        // mesh changes. The copy has the same sub-meshes, so a range of first 2, count 3 still
        // applies and is put back afterwards.
        StaticBatchInfo batch;
        if (renderer != nullptr)
            batch = renderer->GetStaticBatchInfo();
        SetSharedMesh(instance->GetInstanceID());
        if (renderer != nullptr)
            renderer->SetStaticBatchInfo(batch.firstSubMesh, batch.subMeshCount);
    }
    return instance;
}
