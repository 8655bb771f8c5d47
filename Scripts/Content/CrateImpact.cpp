/*
 * Appends one note for each collision that begins to a journal shared by all crates; a null
 * collision adds nothing.
 */
#include "Scripts/Content/CrateImpact.h"
#include "Scripts/Engine/modules/PhysicsModule.h"

namespace Garage
{
std::vector<ImpactNote>& GetImpactJournal()
{
    static std::vector<ImpactNote> journal;
    return journal;
}

void CrateImpact::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr)
        return;
    ImpactNote note {0, 0, nullptr};
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision->get_contacts();
    // A collision without contacts is still noted, with both ids left at 0.
    if (contacts != nullptr && contacts->Length() > 0)
    {
        note.ownCollider = (*contacts)[0].m_ThisColliderInstanceID;
        note.otherCollider = (*contacts)[0].m_OtherColliderInstanceID;
    }
    // The note keeps a plain pointer and does not own the collider.
    if (ZizavEngine::Collider* other = collision->get_collider())
        note.otherColliderObject = other->GetCachedPtr();
    GetImpactJournal().push_back(note);
}
}
