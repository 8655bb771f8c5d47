/*
 * Runs an offer card and the confirmation dialog that belongs to it. Awake finds the body and
 * makes the dialog closed; the owner then scales the card and calls Layout, which depends on that
 * scale. ShowPrice prepares the dialog's texts and confirm action, while Take opens it, saves the
 * price field and wires its button to RaisePrimary, which passes the press on to the subscribers
 * of onPrimary. Parts that are not alive are mostly skipped, so a card without a dialog can still
 * be sized and laid out.
 */
#include "Scripts/Game/screens/OfferCard.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/ui/MethodInvocation.h"

namespace Cobblecart
{
namespace
{
ZizavEngine::GameObject* ChildNamed(ZizavEngine::Component* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}
}

void OfferCard::Awake()
{
    // Looked up before the dialog prefab is tested, so that Layout works on a card that has no
    // dialog.
    body = ChildNamed(this, kBodyChild);
    if (!IsAlive(dialogPrefab))
        return;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(dialogPrefab->get_gameObject()));
    dialog = IsAlive(made) ? GetComponentOf<Dialog>(made) : nullptr;
    if (!IsAlive(dialog))
        return;
    dialog->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, kDialogDepth});
    // The dialog stays closed until Take opens it.
    dialog->Close();
}

void OfferCard::SetScale(ZizavEngine::Vector2 scale)
{
    const ZizavEngine::Vector3 local {scale.x, scale.y, 0.0f};
    if (IsAlive(content))
        content->get_transform()->set_localScale(local);
    if (IsAlive(frame))
        frame->get_transform()->set_localScale(local);
}

// The size as scaled on screen: a collider of 4 by 2 at scale 1.5 gives 6 by 3. GetColliderSize
// would still answer 4 by 2. Without a frame both give zero.
ZizavEngine::Vector2 OfferCard::GetFrameSize()
{
    if (!IsAlive(frame))
        return ZizavEngine::Vector2 {};
    const ZizavEngine::Vector3 size = frame->get_size();
    const ZizavEngine::Vector3 scale = frame->get_transform()->get_localScale();
    return ZizavEngine::Vector2 {size.x * scale.x, size.y * scale.y};
}

ZizavEngine::Vector2 OfferCard::GetColliderSize()
{
    if (!IsAlive(frame))
        return ZizavEngine::Vector2 {};
    const ZizavEngine::Vector3 size = frame->get_size();
    return ZizavEngine::Vector2 {size.x, size.y};
}

ZizavEngine::Vector2 OfferCard::GetContentSize()
{
    if (!IsAlive(content))
        return ZizavEngine::Vector2 {};
    return ZizavEngine::Vector2 {static_cast<float>(content->width), static_cast<float>(content->height)};
}

// Run it again after SetScale, since the frame's width here includes its scale.
void OfferCard::Layout()
{
    if (!IsAlive(body))
        return;
    auto* bodyCollider = GetComponentOf<ZizavEngine::BoxCollider>(body);
    const float bodyWidth = IsAlive(bodyCollider) ? bodyCollider->get_size().x : 0.0f;
    // Lines up the left edges of body and frame, taking both as centred, then shifts by
    // layoutOffset. Body 2, frame 6 and offset 0.5 give 1 - 3 + 0.5 = -1.5, so the body's left
    // edge is at -2.5, half a unit inside the frame's -3. A body without a collider counts as
    // width 0.
    const float x = bodyWidth * 0.5f - GetFrameSize().x * 0.5f + layoutOffset;
    body->get_transform()->set_localPosition(ZizavEngine::Vector3 {x, 0.0f, kBodyDepth});
}

std::string OfferCard::FormatPrice(std::int32_t amount)
{
    std::string text = kPriceFormat;
    // Replaces the three characters of the first placeholder; a format without one is returned
    // unchanged.
    if (const std::size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(amount));
    return text;
}

// The amount goes to the dialog alone. The price field that Take saves is set separately through
// set_Price.
void OfferCard::ShowPrice(std::int32_t amount)
{
    if (!IsAlive(dialog))
        return;
    System::String* text = System::String::New(FormatPrice(amount).c_str());
    for (const char* name : {kPriceChild, kPriceShadowChild})
        if (auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(ChildNamed(dialog, name)); IsAlive(mesh))
            mesh->set_text(text);
    // A new object for each call, so each price shown has its own amount and confirmation count.
    auto* confirm = plat::do2rur::New<OfferPriceConfirm>();
    confirm->amount = amount;
    dialog->SetConfirmAction(confirm, &OfferPriceConfirm::OnConfirm);
}

void OfferCard::RaisePrimary()
{
    if (onPrimary != nullptr)
        onPrimary->Invoke();
}

void OfferCard::RaiseSecondary()
{
    if (onSecondary != nullptr)
        onSecondary->Invoke();
}

void OfferCard::Take()
{
    if (!IsAlive(dialog))
        return;
    dialog->Open();
    // Saved as the dialog opens, without waiting for the confirm button.
    SaveSettings::SetIntAndSave(PriceKey(CurrentSceneNameText()), price);
    // The method is reached by its name as text, so renaming RaisePrimary means changing
    // kConfirmMethod and keeping its DO2RUR_METHOD entry. Each Take replaces the button's earlier
    // invocation.
    if (auto* button = GetComponentOf<CallbackHolder>(ChildNamed(dialog, kConfirmChild)); IsAlive(button))
        button->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(this), System::String::New(kConfirmMethod));
}

void OfferCard::PlayBodyAnimation()
{
    if (auto* animation = GetComponentOf<ZizavEngine::Animation>(body); IsAlive(animation))
        animation->Play();
}

// The target comes back as a plain object, so the cast filters out null and other types before the
// count is raised.
void OfferPriceConfirm::OnConfirm(System::Object* target, Dialog*)
{
    if (auto* confirm = plat::do2rur::As<OfferPriceConfirm>(target))
        ++confirm->confirmations;
}
}
