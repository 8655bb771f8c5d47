/*
 * Writes a collected count into the plate's label, then runs one coroutine that drives two values
 * frame by frame: the material's alpha and the slider's local height. Start looks up the slider,
 * the material and the label before it starts Reveal, which works on the stored slider and
 * plateMaterial. A missing child skips its own part, while the fades still take their time.
 */
#include "Scripts/Game/screens/ProgressRevealPlate.h"

#include <string>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
// The lead text pads a one-digit count to two characters: 7 of 45 gives " 7/45" and 12 of 45 gives
// "12/45".
std::string ProgressRevealPlate::CountText(std::int32_t count, std::int32_t shownTotal)
{
    const std::string tail = std::to_string(count) + kSeparator + std::to_string(shownTotal);
    return count < 10 ? kLeadText + tail : tail;
}

void ProgressRevealPlate::Start()
{
    // Out of the shown kind's own total: the second counter's kind has fewer than the first's.
    total = countMode == 1 ? GameProgress::get_CounterTotalH() : GameProgress::get_CounterTotal();
    ZizavEngine::Transform* own = get_transform();
    slider = own->Find(System::String::New(kSliderChild));
    if (IsAlive(slider))
        slider->set_localPosition(ZizavEngine::Vector3 {0.0f, kStartY, 0.0f});
    if (ZizavEngine::Transform* picture = own->Find(System::String::New(kPictureChild)); IsAlive(picture))
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(picture->get_gameObject()); IsAlive(renderer))
            plateMaterial = renderer->get_material();
    // A countMode other than 0 or 1 shows a count of 0, against the same total as mode 0.
    const std::int32_t count = countMode == 0 ? GameProgress::GetCounterG() : (countMode == 1 ? GameProgress::GetCounterH() : 0);
    if (ZizavEngine::Transform* label = own->Find(System::String::New(kCountChild)); IsAlive(label))
        if (auto* text = GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject()); IsAlive(text))
            text->set_text(System::String::New(CountText(count, total).c_str()));
    StartCoroutine(Reveal());
}

void ProgressRevealPlate::SetAlpha(float value)
{
    if (IsAlive(plateMaterial))
        plateMaterial->SetColor(System::String::New(kColorProperty), ZizavEngine::Color {1.0f, 1.0f, 1.0f, value});
}

plat::do2rur::Iterator ProgressRevealPlate::Reveal()
{
    alpha = 0.0f;
    while (alpha < 1.0f)
    {
        // Full after about a quarter of a second, whatever the frame rate.
        alpha += 4.0f * ZizavEngine::Time::get_deltaTime();
        SetAlpha(alpha);
        co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    }
    while (IsAlive(slider) && slider->get_localPosition().y < -0.01f)
    {
        const ZizavEngine::Vector3 p = slider->get_localPosition();
        // Takes off a share of the remaining height, so the slider slows down as it nears 0: with
        // a frame of 0.02 s, -17 becomes -15.64. The height only approaches 0, hence the loop's
        // limit of -0.01.
        slider->set_localPosition(p - ZizavEngine::Vector3 {0.0f, p.y, 0.0f} * (ZizavEngine::Time::get_deltaTime() * 4.0f));
        co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    }
    if (IsAlive(slider))
    {
        // The rise below multiplies the height, so it has to start above zero; from exactly 0 it
        // would not move and its loop would not end.
        slider->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.05f, 0.0f});
        if (IsAlive(sparklePrefab))
        {
            sparkle = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(
                sparklePrefab, slider->get_position() + ZizavEngine::Vector3 {0.0f, 0.0f, -1.0f}, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
            if (IsAlive(sparkle))
                sparkle->set_layer(slider->get_gameObject()->get_layer());
        }
    }
    while (IsAlive(slider) && slider->get_localPosition().y < kEndY)
    {
        const ZizavEngine::Vector3 p = slider->get_localPosition();
        // Grows by a share of itself, so the slider speeds up: with a frame of 0.02 s, 0.05
        // becomes 0.062, and 17 is passed after about half a second.
        slider->set_localPosition(p + ZizavEngine::Vector3 {0.0f, p.y, 0.0f} * (ZizavEngine::Time::get_deltaTime() * 12.0f));
        co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    }
    while (alpha > 0.0f)
    {
        alpha -= 4.0f * ZizavEngine::Time::get_deltaTime();
        SetAlpha(alpha);
        co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    }
    get_gameObject()->SetActive(false);
}
}
