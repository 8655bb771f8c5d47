/*
 * Synthesises a three-blip chirp for the greeter and hangs purchase bursts on the shop's product
 * cards, both as authored scene content. The chirp's samples become a clip prefab whose holder is
 * placed, switched on and given a script that ties the sound to the Running state. The shop part
 * makes one particle prefab under an inactive holder, then walks the pages and their slots and
 * gives each card it finds a trigger object pointing at that shared prefab.
 */
#include "Tools/DataGen/levels/ReachPlacementsE.h"

#include "Content/Manifest/menus/SceneComponents.h"
#include "Content/Manifest/services/Shop.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/scene/TetheredFloater.h"
#include "Scripts/Game/screens/InputParticleBurst.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 22050;
constexpr double kPi = 3.141592653589793;

// Three quick rising blips, each a little higher than the last, like a beetle's chirrup.
std::vector<float> ChirpSamples()
{
    const double blip = 0.045, gap = 0.03;
    // Three blips and the two gaps between them last 0.195 s, which at 22050 Hz truncates to 4299
    // samples, all starting at zero.
    std::vector<float> samples(static_cast<std::size_t>((3.0 * blip + 2.0 * gap) * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // A blip and its gap take 0.075 s, so t = 0.16 gives n = 2 and local = 0.01, inside the
        // third blip.
        const int n = static_cast<int>(t / (blip + gap));
        const double local = t - n * (blip + gap);
        // Samples in a gap keep the zero they were made with.
        if (n > 2 || local >= blip)
            continue;
        // The blips sweep 2400 to 3100, 2700 to 3400 and 3000 to 3700 Hz.
        const double from = 2400.0 + 300.0 * n, to = from + 700.0;
        // The phase of a linear sweep, and a short rise and fall over the blip.
        const double phase = 2.0 * kPi * (from * local + 0.5 * (to - from) * local * local / blip);
        // The sine is zero at both ends of a blip, and squaring it flattens the ends further, so
        // the tone meets the silence without a click.
        const double envelope = std::sin(kPi * local / blip);
        samples[i] = static_cast<float>(0.3 * envelope * envelope * std::sin(phase));
    }
    return samples;
}
}

void AddGreeterChirp(GameLevelContent& content)
{
    namespace Greeter = Manifest::Greeter;
    AudioSource& source = MakeClipPrefab(Greeter::kChirp, ChirpSamples(), kRate, false, content);
    GameObject& holder = source.GetGameObject();
    holder.GetTransform().SetLocalPosition(
        Vector3f(Greeter::kPosition[0] + Greeter::kChirpOffset[0], Greeter::kPosition[1] + Greeter::kChirpOffset[1], Greeter::kPosition[2] + Greeter::kChirpOffset[2]));
    holder.SetActive(true);
    auto& sound = AttachContentScript<Cobblecart::StateSound>(holder, MakeContentScript(*Cobblecart::StateSound::StaticClass(), content), content);
    sound.targetState = Cobblecart::GameState::Running;
    sound.playOnce = true;
}

void AddShopPurchaseBursts(DailyMenuAuthoring& a, GameObject& shopPanel)
{
    namespace Shop = Manifest::Shop;
    // The prefab is active under its inactive holder: its copies start active, the prefab never.
    GameObject& holder = a.make(Shop::kPurchaseBurstPrefabs, Vector3f(0, 0, 0), &shopPanel);
    // The holder goes inactive before the prefab is switched on below it, so the prefab's own
    // active flag can be set without the burst playing in the panel.
    holder.SetActive(false);
    std::vector<Object*> made;
    GameObject& prefab = MakeParticlePrefab(Shop::kPurchaseBurst, made);
    prefab.GetTransform().SetParent(&holder.GetTransform(), Transform::kKeepLocalValues);
    prefab.SetActive(true);
    // A burst plays its one copy again at every purchase: the copy stays when its flakes are gone.
    prefab.QueryComponent<ParticleSystem>()->GetSettings().stopAction = kStopActionNone;
    prefab.QueryComponent<ParticleSystemRenderer>()->SetSortingOrder(Shop::kPurchaseBurstOrder);
    for (Object* object : made)
        a.add(object);

    // A missing pages object, page or card is skipped without an error, so a layout may leave some
    // out. With everything present this makes six trigger objects.
    Transform* pages = shopPanel.GetTransform().Find(Shop::kPagesObject);
    for (int page = 0; pages != nullptr && page < 2; ++page)
    {
        Transform* pageObject = pages->Find(Shop::kPageNames[page]);
        for (int slot = 0; pageObject != nullptr && slot < 3; ++slot)
        {
            const std::int32_t code = Shop::kPageItems[page][slot];
            // The card is found by name, so code 12 looks for "Product12"; renaming the cards
            // would silently drop their bursts.
            Transform* card = pageObject->Find(("Product" + std::to_string(code)).c_str());
            if (card == nullptr)
                continue;
            GameObject& at = a.make(Shop::kPurchaseBurst, Vector3f(Shop::kPurchaseBurstAt[0], Shop::kPurchaseBurstAt[1], Shop::kPurchaseBurstAt[2]), &card->GetGameObject());
            auto& burst = AttachMenuScript<Cobblecart::InputParticleBurst>(a, at);
            // The trigger list holds just this card's item code, which keeps a purchase from
            // setting off the other cards' bursts.
            burst.triggerCodes = plat::do2rur::NewArray<std::int32_t>(1);
            (*burst.triggerCodes)[0] = code;
            burst.effectPrefab = WrapOf<ZizavEngine::GameObject>(prefab);
        }
    }
}
