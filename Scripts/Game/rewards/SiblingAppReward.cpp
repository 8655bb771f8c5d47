#include "Scripts/Game/rewards/SiblingAppReward.h"

#include <charconv>
#include <string>

#include "Content/Manifest/services/SiblingReward.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
namespace
{
namespace Sibling = Manifest::SiblingReward;

// The whole text as a decimal integer, or false.
bool ParseWhole(const std::string& text, std::int32_t& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}
}

void SiblingAppReward::QueryNative(System::String* targetName, System::String* methodName)
{
    if (s_Query == nullptr)
        return;
    const std::string target = plat::do2rur::Ref(targetName)->ToUtf8();
    const std::string method = plat::do2rur::Ref(methodName)->ToUtf8();
    s_Query(target.c_str(), method.c_str());
}

void SiblingAppReward::RequestReward(ZizavEngine::GameObject* target, System::String* methodName)
{
    QueryNative(plat::do2rur::Ref(target)->get_name(), methodName);
}

std::int32_t SiblingAppReward::GetPendingKind()
{
    return GameProgress::GetInt(Sibling::kKindKey, kNone);
}

std::int32_t SiblingAppReward::GetPendingAmount()
{
    return GameProgress::GetInt(Sibling::kAmountKey, kNone);
}

bool SiblingAppReward::HasPending()
{
    return GetPendingKind() != kNone && GetPendingAmount() >= 0;
}

void SiblingAppReward::SetPending(std::int32_t kind, std::int32_t amount)
{
    GameProgress::SetInt(Sibling::kKindKey, kind);
    GameProgress::SetInt(Sibling::kAmountKey, amount);
}

void SiblingAppReward::ParseReward(System::String* text)
{
    if (text == nullptr)
        return;
    const std::string whole = text->ToUtf8();
    const std::size_t comma = whole.find(',');
    if (comma == std::string::npos || whole.find(',', comma + 1) != std::string::npos)
        return;
    const std::string first = whole.substr(0, comma), second = whole.substr(comma + 1);
    std::int32_t kind = 0, amount = 0;
    if (first.empty() || second.empty() || !ParseWhole(first, kind) || kind < 0 || kind >= kKindCount || !ParseWhole(second, amount))
        return;
    SetPending(kind, amount);
}

void SiblingAppReward::Start()
{
    if (kindIcons == nullptr || !HasPending())
    {
        DestroySelf();
        return;
    }
    const std::int32_t kind = GetPendingKind();
    for (std::int32_t i = 0; i < kindIcons->Length(); ++i)
        if (ZizavEngine::Renderer* icon = (*kindIcons)[i]; IsAlive(icon))
            icon->set_enabled(i == kind);
    std::string text = Sibling::kAmountFormat;
    text.replace(text.find("{0}"), 3, std::to_string(GetPendingAmount()));
    plat::do2rur::Ref(amountText)->set_text(System::String::New(text.c_str()));
}

void SiblingAppReward::OnDisable()
{
    if (celebrating)
        DestroySelf();
}

void SiblingAppReward::DestroySelf()
{
    ZizavEngine::Object::Destroy(get_gameObject());
}

void SiblingAppReward::ClaimPending(SiblingAppReward* host)
{
    const std::int32_t kind = GetPendingKind(), amount = GetPendingAmount();
    GameProgress::DeleteKey(Sibling::kKindKey);
    GameProgress::DeleteKey(Sibling::kAmountKey);
    if (kind == kNone || amount < 1)
        return;
    switch (kind)
    {
    case 0: GameProgress::AddToCounterC(amount); break;
    case 1: GameProgress::AddToCounterA(amount); break;
    case 2: GameProgress::AddToCounterB(amount); break;
    case 3: GameProgress::AddToCounterD(amount); break;
    case 4: GameProgress::AddToCounterE(amount); break;
    default: return;
    }
    plat::do2rur::Ref(host)->StartCoroutine(host->Celebrate());
}

plat::do2rur::Iterator SiblingAppReward::Celebrate()
{
    celebrating = true;
    ZizavEngine::Animation* clip = nullptr;
    if (ZizavEngine::Transform* burst = get_transform()->Find(System::String::New(Sibling::kCelebration)); IsAlive(burst))
    {
        if (ZizavEngine::Transform* line = burst->Find(System::String::New(Sibling::kCelebrationText)); IsAlive(line))
            if (auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(line->get_gameObject()); IsAlive(mesh))
            {
                std::string text = mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string();
                if (const std::size_t at = text.find(Sibling::kPlaceholder); at != std::string::npos)
                    text.erase(at, std::string(Sibling::kPlaceholder).size());
                mesh->set_text(System::String::New(text.c_str()));
            }
        clip = GetComponentOf<ZizavEngine::Animation>(burst->get_gameObject());
        if (IsAlive(clip))
        {
            clip->Play(System::String::New(Sibling::kClip));
            while (IsAlive(clip) && clip->IsPlaying(System::String::New(Sibling::kClip)))
                co_yield nullptr;
        }
    }
    celebrating = false;
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
