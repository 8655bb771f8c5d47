/*
 * Draws sprites from a sheet as textured quads and plays frame animations by exchanging their
 * meshes. LocalizedTextTable turns flat name and value arrays into records; MeshSprite takes a
 * record or a SpriteFrame, works out size and centre in pixels, and sends both through Show, which
 * rebuilds the quad or only its texture coordinates. MeshSpriteSelector must be bound before it
 * plays: Bind lets the sprite build one mesh for each frame, and Advance later puts these meshes
 * into the filter. Records are read on first use, and the sprite and its selector share one
 * MeshFilter.
 */
#include "Scripts/Game/sprites/MeshSprite.h"

#include "Content/Manifest/menus/SpriteSheet.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/SceneOrResourceInstance.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/sprites/SmallRecords.h"

#include <string>

namespace Cobblecart
{
namespace MeshSpriteHelpers
{
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;
using ZizavEngine::Vector4;

// Null and the empty string count as the same name.
bool SameName(System::String* a, System::String* b)
{
    const std::string left = a != nullptr ? a->ToUtf8() : std::string();
    const std::string right = b != nullptr ? b->ToUtf8() : std::string();
    return left == right;
}

// Exact comparison is enough, as uvRect holds an unchanged copy of the rectangle last written.
bool SameRect(const Vector4& a, const Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Two triangles over the four corners, bottom left first, clockwise.
constexpr std::int32_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};
// Not saved in the editor or the build, and not unloaded with unreferenced assets.
constexpr std::int32_t kEditorMeshHideFlags = 52;
}
using namespace MeshSpriteHelpers;

void LocalizedTextTable::ReadRecords()
{
    // The list is made before the arrays are tested, so a table without data ends up with an empty
    // list, not null, and is not read again on each lookup.
    records = plat::do2rur::New<System::Collections::Generic::List<SpriteSheetRecord*>>();
    if (names == nullptr || values == nullptr)
        return;
    for (std::int32_t i = 0; i < names->Length(); ++i)
    {
        // A record whose values the list does not hold whole is left out.
        if ((i + 1) * kValuesPerRecord > values->Length())
            break;
        auto* rest = plat::do2rur::NewArray<float>(kValuesPerRecord);
        // The values lie in one flat array: record i takes those from i * kValuesPerRecord up to,
        // but not including, (i + 1) * kValuesPerRecord.
        for (std::int32_t v = 0; v < kValuesPerRecord; ++v)
            (*rest)[v] = (*values)[i * kValuesPerRecord + v];
        records->Add(plat::do2rur::New<SpriteSheetRecord>(i, (*names)[i], rest));
    }
}

// Of several records with the same name the first is returned. An unknown name gives null, which
// MeshSprite::Apply accepts and ignores.
SpriteSheetRecord* LocalizedTextTable::Find(System::String* name)
{
    if (name == nullptr)
        return nullptr;
    if (records == nullptr)
        ReadRecords();
    for (std::int32_t i = 0; i < records->Count(); ++i)
        if (SameName((*records)[i]->name, name))
            return (*records)[i];
    return nullptr;
}

std::int32_t LocalizedTextTable::get_RecordCount()
{
    if (records == nullptr)
        ReadRecords();
    return records->Count();
}

LocalizedTextTable* LocalizedTextTable::get_Instance()
{
    // The level's own table first; else one made from the prefab among the resources.
    return SceneOrResourceInstance(s_Instance, Manifest::SpriteSheet::kResourcePath);
}

SpriteSheetRecord* LocalizedTextTable::GetText(System::String* name)
{
    LocalizedTextTable* table = get_Instance();
    return table != nullptr ? table->Find(name) : nullptr;
}

// A sprite that is null or destroyed gives a zero factor. Otherwise each axis is the local scale
// times the pixel size, turned into reference units.
Vector2 ScreenScale::GetScaleFactor(MeshSprite* sprite)
{
    if (!IsAlive(sprite))
        return Vector2 {0.0f, 0.0f};
    const Vector3 scale = sprite->get_transform()->get_localScale();
    return Vector2 {scale.x * static_cast<float>(sprite->width) / kReferencePixels * kReferenceUnits,
        scale.y * static_cast<float>(sprite->height) / kReferencePixels * kReferenceUnits};
}

// The renderer is looked up again once the remembered one is destroyed. The result is still null
// on an object without a renderer.
ZizavEngine::Renderer* MeshSprite::GetRenderer()
{
    if (!IsAlive(spriteRenderer))
        spriteRenderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    return spriteRenderer;
}

// A null entry changes nothing, so the sprite goes on showing its former picture.
void MeshSprite::Apply(SpriteSheetRecord* entry, bool force)
{
    if (entry == nullptr)
        return;
    spriteName = entry->name;
    // Halvings truncate toward zero.
    const std::int32_t sourceWidth = static_cast<std::int32_t>(entry->get_SourceWidth());
    const std::int32_t sourceHeight = static_cast<std::int32_t>(entry->get_SourceHeight());
    const std::int32_t x = static_cast<std::int32_t>(entry->get_X()), y = static_cast<std::int32_t>(entry->get_Y());
    const std::int32_t w = static_cast<std::int32_t>(entry->get_W()), h = static_cast<std::int32_t>(entry->get_H());
    const std::int32_t ox = static_cast<std::int32_t>(entry->get_OffsetX()), oy = static_cast<std::int32_t>(entry->get_OffsetY());
    const std::int32_t px = static_cast<std::int32_t>(entry->get_PivotX()), py = static_cast<std::int32_t>(entry->get_PivotY());
    // The centre offset is measured from the middle of the source image. With x 10, w 21, an
    // offset of 3, no pivot and a source width of 41 it is 10 + 10 + 3 - 0 - 20 = 3.
    Show(sourceWidth, sourceHeight, x + w / 2 + ox - px - sourceWidth / 2, y + h / 2 + oy - py - sourceHeight / 2, entry->get_TextureRect(),
        static_cast<std::int32_t>(entry->get_Border()), force);
}

void MeshSprite::ShowFrame(SpriteFrame* frame, bool force)
{
    if (frame == nullptr)
        return;
    spriteName = frame->key;
    // The rectangle's centre against the drawn rectangle's, moved by the pivot; halvings
    // truncate toward zero.
    const std::int32_t cx = frame->rectX + frame->rectWidth / 2 - (frame->trimX + frame->width / 2) + frame->pivotX;
    const std::int32_t cy = frame->rectY + frame->rectHeight / 2 - (frame->trimY + frame->height / 2) + frame->pivotY;
    const ZizavEngine::Rect& r = frame->uvRect;
    Show(frame->width, frame->height, cx, cy, Vector4 {r.m_XMin, r.m_YMin, r.m_Width, r.m_Height}, frame->inset, force);
}

// Chooses the cheapest sufficient work: a new quad if the mesh is missing, force is set or the
// scaled size or centre changed; new texture coordinates if only the rectangle changed; otherwise
// nothing.
void MeshSprite::Show(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t centreOffsetX, std::int32_t centreOffsetY, Vector4 rect, std::int32_t border,
    bool force)
{
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    // Each scaled value truncates toward zero.
    const auto scaled = [](std::int32_t value, float scale) { return static_cast<std::int32_t>(static_cast<float>(value) * scale); };
    // The comparison is made after scaling, so at scale 0.5 source widths of 14 and 15 both give 7
    // and do not cause a rebuild.
    const std::int32_t newWidth = scaled(sourceWidth, scaleX);
    const std::int32_t newHeight = scaled(sourceHeight, scaleY);
    const std::int32_t newCentreX = scaled(centreOffsetX + offsetX, scaleX);
    const std::int32_t newCentreY = scaled(centreOffsetY + offsetY, scaleY);
    const bool hasMesh = filter != nullptr && filter->get_sharedMesh() != nullptr;
    if (!hasMesh || force || newWidth != width || newHeight != height || newCentreX != centreX || newCentreY != centreY)
    {
        width = newWidth;
        height = newHeight;
        centreX = newCentreX;
        centreY = newCentreY;
        // The order matters: BuildQuad puts a new mesh without texture coordinates into the
        // filter, WriteUvs fills in that mesh, and FitCollider reads its bounds.
        BuildQuad(width, height, centreX, centreY);
        WriteUvs(rect, border, sourceWidth, sourceHeight);
        if (fitCollider)
            FitCollider();
    }
    else if (!SameRect(rect, uvRect))
        WriteUvs(rect, border, sourceWidth, sourceHeight);
}

// Makes a new mesh each time and leaves the former one alive. Bind depends on this, since its
// animation frames hold on to meshes built one after another.
void MeshSprite::BuildQuad(std::int32_t w, std::int32_t h, std::int32_t cx, std::int32_t cy)
{
    if (!CanWriteMesh())
        return;
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    if (filter == nullptr)
        return;
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_name(System::String::New((std::string(Manifest::SpriteSheet::kMeshNamePrefix) + std::to_string(w) + Manifest::SpriteSheet::kMeshNameMiddle + std::to_string(h)).c_str()));
    if (!ZizavEngine::Application::get_isPlaying())
        mesh->set_hideFlags(kEditorMeshHideFlags);
    // a and b are half sizes, so one pixel is 20 / kReferencePixels units wide. The centre offset
    // takes the same 20 with its sign turned: width 64 and centre 12 span -880 to 400 over
    // kReferencePixels, which is 64 pixels shifted by -12.
    const float a = static_cast<float>(w) * 10.0f / ScreenScale::kReferencePixels;
    const float b = static_cast<float>(h) * 10.0f / ScreenScale::kReferencePixels;
    const float qx = static_cast<float>(cx) * -2.0f * 10.0f / ScreenScale::kReferencePixels;
    const float qy = static_cast<float>(cy) * -2.0f * 10.0f / ScreenScale::kReferencePixels;
    auto* vertices = plat::do2rur::NewArray<Vector3>(4);
    (*vertices)[0] = Vector3 {qx - a, qy - b, 0.0f};
    (*vertices)[1] = Vector3 {qx - a, qy + b, 0.0f};
    (*vertices)[2] = Vector3 {qx + a, qy + b, 0.0f};
    (*vertices)[3] = Vector3 {qx + a, qy - b, 0.0f};
    // The triangle indices refer to these four vertices, so the vertices go in first.
    mesh->set_vertices(vertices);
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(6);
    for (std::int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = kQuadTriangles[i];
    mesh->set_triangles(triangles);
    filter->set_sharedMesh(mesh);
    // Normals and bounds are derived from the vertices and triangles and must follow them;
    // FitCollider later relies on these bounds.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    ++quadBuilds;
}

void MeshSprite::WriteUvs(Vector4 r, std::int32_t border, std::int32_t sourceWidth, std::int32_t sourceHeight)
{
    // Kept even when no mesh can be written, because Show compares against it and GetUvInfo
    // reports it.
    uvRect = r;
    // The border in pixels insets the rectangle on every side.
    float i = 0.0f, j = 0.0f;
    // With a border of 2, a source width of 100 and a rectangle 0.5 wide, the inset is 0.5 * 2 /
    // 100 = 0.01 on each side, leaving 0.48. The size tests also keep the division away from zero.
    if (border >= 1 && sourceWidth > 0 && sourceHeight > 0)
    {
        i = r.z * static_cast<float>(border) / static_cast<float>(sourceWidth);
        j = r.w * static_cast<float>(border) / static_cast<float>(sourceHeight);
    }
    if (!CanWriteMesh())
        return;
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    ZizavEngine::Mesh* mesh = filter != nullptr ? filter->get_sharedMesh() : nullptr;
    if (mesh == nullptr)
        return;
    // The corners come in the order of BuildQuad's vertices: bottom left, top left, top right,
    // bottom right. Changing one order without the other would twist the picture.
    auto* uvs = plat::do2rur::NewArray<Vector2>(4);
    (*uvs)[0] = Vector2 {r.x + i, r.y + j};
    (*uvs)[1] = Vector2 {r.x + i, r.y + r.w - j};
    (*uvs)[2] = Vector2 {r.x + r.z - i, r.y + r.w - j};
    (*uvs)[3] = Vector2 {r.x + r.z - i, r.y + j};
    mesh->set_uv(uvs);
    ++uvWrites;
}

void MeshSprite::FitCollider()
{
    auto* box = GetComponentOf<ZizavEngine::BoxCollider>(get_gameObject());
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    ZizavEngine::Mesh* mesh = filter != nullptr ? filter->get_sharedMesh() : nullptr;
    if (box == nullptr || mesh == nullptr)
        return;
    const ZizavEngine::Bounds bounds = mesh->get_bounds();
    box->set_center(bounds.m_Center);
    // Extents are half sizes, hence the doubling. The depth stays the collider's own, as the flat
    // quad has none to give.
    box->set_size(Vector3 {2.0f * bounds.m_Extents.x, 2.0f * bounds.m_Extents.y, box->get_size().z});
}

// Answers from the built mesh if there is one, else from the sheet's record, else with a square
// covering the whole texture. A sprite of 100 by 50 gives an aspect of 2; the height tests prevent
// a division by zero.
void MeshSprite::GetUvInfo(float& aspect, Vector4& rect)
{
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    if (filter != nullptr && filter->get_sharedMesh() != nullptr && height != 0)
    {
        aspect = static_cast<float>(width) / static_cast<float>(height);
        rect = uvRect;
        return;
    }
    if (SpriteSheetRecord* entry = LocalizedTextTable::GetText(spriteName))
    {
        const float sourceHeight = entry->get_SourceHeight();
        aspect = sourceHeight < 1.0f ? 1.0f : entry->get_SourceWidth() / sourceHeight;
        rect = entry->get_TextureRect();
        return;
    }
    aspect = 1.0f;
    rect = Vector4 {0.0f, 0.0f, 1.0f, 1.0f};
}

// Works only in play, where Update leaves the sprite alone. A material already set on the renderer
// is kept.
void MeshSprite::RefreshFromSheet()
{
    if (!ZizavEngine::Application::get_isPlaying())
        return;
    LocalizedTextTable* table = LocalizedTextTable::get_Instance();
    if (table == nullptr)
        return;
    // A sprite made from a prefab kept apart from the sheet draws with the sheet's material.
    ZizavEngine::Renderer* renderer = GetRenderer();
    if (IsAlive(renderer) && renderer->get_sharedMaterial() == nullptr && IsAlive(table->material))
        renderer->set_sharedMaterial(table->material);
    Apply(table->Find(spriteName), false);
}

// The name is stored even if the sheet does not know it; the old quad then stays on screen.
// refresh is passed on as force.
void MeshSprite::SetSprite(System::String* spriteId, bool refresh)
{
    spriteName = spriteId != nullptr ? spriteId : System::String::New("");
    Apply(LocalizedTextTable::GetText(spriteName), refresh);
}

void MeshSprite::Rebuild()
{
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    if (filter != nullptr)
    {
        if (ZizavEngine::Mesh* old = filter->get_sharedMesh(); old != nullptr)
            ZizavEngine::Object::DestroyImmediate(old);
        // With the filter emptied, Show finds no mesh and builds the quad although force is false.
        // If the name has no record, the filter stays empty.
        filter->set_sharedMesh(nullptr);
    }
    Apply(LocalizedTextTable::GetText(spriteName), false);
}

void MeshSprite::Update()
{
    // Only the editor keeps the quad in step every frame; in play the start shows the entry.
    if (ZizavEngine::Application::get_isPlaying())
        return;
    ZizavEngine::Renderer* renderer = GetRenderer();
    if (GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject()) == nullptr || renderer == nullptr)
        return;
    // Without a textured material there is nothing to keep in step, so the table is not even
    // looked up.
    ZizavEngine::Material* shared = renderer->get_sharedMaterial();
    if (shared == nullptr || shared->get_mainTexture() == nullptr)
        return;
    if (!IsAlive(sheet))
        sheet = LocalizedTextTable::get_Instance();
    if (sheet != nullptr)
        Apply(sheet->Find(spriteName), false);
}

// The sprite made its mesh itself, so it also disposes of it. Outside play the delayed Destroy
// does not serve, hence the immediate form.
void MeshSprite::OnDestroy()
{
    ZizavEngine::MeshFilter* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    ZizavEngine::Mesh* mesh = filter != nullptr ? filter->get_sharedMesh() : nullptr;
    if (mesh == nullptr)
        return;
    if (ZizavEngine::Application::get_isPlaying())
        ZizavEngine::Object::Destroy(mesh);
    else
        ZizavEngine::Object::DestroyImmediate(mesh);
}

void MeshSpriteSelector::Awake()
{
    // Binding may already have happened, for instance when another selector played this one as its
    // follower. Doing it again would reset the running frame and time.
    if (bound)
        return;
    sprite = GetComponentOf<MeshSprite>(get_gameObject());
    meshFilter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    time = 0.0f;
    frameIndex = 0;
    Bind(LocalizedTextTable::get_Instance());
}

void MeshSpriteSelector::Start()
{
    if (playOnStart && startAnimation != nullptr && startAnimation->ToUtf8().size() > 0)
        SelectByName(startAnimation);
}

// Shows each frame of each animation once on the sprite and keeps the resulting mesh in the frame,
// so that playing needs no further mesh building. Without a sprite or a table it leaves bound
// false, and a later SelectByName or Play tries again.
void MeshSpriteSelector::Bind(LocalizedTextTable* table)
{
    time = 0.0f;
    frameIndex = 0;
    sprite = GetComponentOf<MeshSprite>(get_gameObject());
    meshFilter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    if (sprite == nullptr || table == nullptr)
        return;
    // Apply overwrites spriteName, so the picture shown before is remembered here and restored
    // after the loops.
    System::String* shown = sprite->spriteName;
    for (std::int32_t a = 0; animations != nullptr && a < animations->Count(); ++a)
    {
        SpriteAnimation* animation = (*animations)[a];
        float t = 0.0f;
        for (std::int32_t f = 0; animation != nullptr && animation->frames != nullptr && f < animation->frames->Count(); ++f)
        {
            SpriteFrame* frame = (*animation->frames)[f];
            // End times add up within an animation: durations of 0.1, 0.2 and 0.1 give 0.1, 0.3
            // and 0.4.
            frame->endTime = t + frame->duration;
            // force is essential: without it, frames of equal size would share one mesh, and each
            // would show the picture written last.
            sprite->Apply(table->Find(frame->spriteName), true);
            frame->mesh = meshFilter != nullptr ? meshFilter->get_sharedMesh() : nullptr;
            t = frame->endTime;
        }
    }
    // Forced as well, so the restored picture gets its own mesh and does not overwrite the last
    // frame's.
    sprite->Apply(table->Find(shown), true);
    bound = true;
}

SpriteAnimation* MeshSpriteSelector::FindByName(System::String* animationName)
{
    for (std::int32_t i = 0; animations != nullptr && i < animations->Count(); ++i)
        if ((*animations)[i] != nullptr && SameName((*animations)[i]->name, animationName))
            return (*animations)[i];
    return nullptr;
}

// Starts the animation at once only if none is current. Otherwise it waits in queued until Advance
// reaches the end of the current one, and the animation returned is still the old one.
SpriteAnimation* MeshSpriteSelector::SelectByName(System::String* animationName)
{
    if (!bound)
        Bind(LocalizedTextTable::get_Instance());
    queued = FindByName(animationName);
    // A name no animation has falls back to the first one.
    if (queued == nullptr && animations != nullptr && animations->Count() > 0)
        queued = (*animations)[0];
    if (current == nullptr && queued != nullptr)
    {
        Play(queued);
        return current;
    }
    return current;
}

void MeshSpriteSelector::PlayNow(System::String* animationName)
{
    // With current cleared, SelectByName does not queue but plays right away.
    current = nullptr;
    SelectByName(animationName);
}

// Starts from the first frame, drops whatever was queued, then passes the animation's name to the
// followers and the listeners. Follower links must not form a circle, since each follower's Play
// runs its own followers in turn.
void MeshSpriteSelector::Play(SpriteAnimation* animation)
{
    if (!bound)
        Bind(LocalizedTextTable::get_Instance());
    queued = nullptr;
    current = animation;
    frameIndex = 0;
    time = 0.0f;
    if (animation == nullptr)
        return;
    if (meshFilter != nullptr && animation->frames != nullptr && animation->frames->Count() > 0)
        meshFilter->set_sharedMesh((*animation->frames)[0]->mesh);
    for (std::int32_t i = 0; followers != nullptr && i < followers->Count(); ++i)
    {
        MeshSpriteSelector* follower = (*followers)[i];
        if (!IsAlive(follower))
            continue;
        // Makes the follower switch at once, as in PlayNow. If it has no animation of this name,
        // it plays its first one.
        follower->current = nullptr;
        follower->SelectByName(animation->name);
    }
    // The listeners as the raise begins: one that comes or goes meanwhile changes the next raise.
    auto* targets = startedTargets;
    // Both lists share one index: the handler at i is called with the target at i.
    auto* handlers = startedHandlers;
    for (std::int32_t i = 0; targets != nullptr && i < targets->Count(); ++i)
        reinterpret_cast<AnimationStartedHandler>((*handlers)[i])((*targets)[i], animation->name);
}

void MeshSpriteSelector::CopyFrom(MeshSpriteSelector* other)
{
    if (other == nullptr)
        return;
    // The lists are new, but the animations and followers in them are the other selector's
    // objects. Adding to one list leaves the other alone, while a change inside an animation shows
    // in both.
    animations = plat::do2rur::New<System::Collections::Generic::List<SpriteAnimation*>>();
    followers = plat::do2rur::New<System::Collections::Generic::List<MeshSpriteSelector*>>();
    for (std::int32_t i = 0; other->animations != nullptr && i < other->animations->Count(); ++i)
        animations->Add((*other->animations)[i]);
    for (std::int32_t i = 0; other->followers != nullptr && i < other->followers->Count(); ++i)
        followers->Add((*other->followers)[i]);
    Bind(LocalizedTextTable::get_Instance());
}

void MeshSpriteSelector::Update()
{
    if (debugKeys && ZizavEngine::Application::get_isEditor() && animations != nullptr)
    {
        // Keys 1 to 9 choose the first nine animations, key 1 standing for index 0. The choice is
        // queued if something is already playing.
        const std::int32_t keys = animations->Count() < 9 ? animations->Count() : 9;
        for (std::int32_t i = 1; i <= keys; ++i)
            if (ZizavEngine::Input::GetKeyUp(System::String::New(std::to_string(i).c_str())))
                SelectByName((*animations)[i - 1]->name);
    }
    Advance(ZizavEngine::Time::get_deltaTime());
}

void MeshSpriteSelector::Advance(float seconds)
{
    if (current == nullptr || current->frames == nullptr || current->frames->Count() == 0)
        return;
    // time runs on across the frames, as endTime counts from the start of the animation, not of
    // the frame.
    time += seconds;
    const std::int32_t last = current->frames->Count() - 1;
    if (frameIndex > last || time < (*current->frames)[frameIndex]->endTime)
        return;
    // At most one frame a step.
    if (frameIndex < last)
    {
        ++frameIndex;
        if (meshFilter != nullptr)
            meshFilter->set_sharedMesh((*current->frames)[frameIndex]->mesh);
    }
    else if (queued != nullptr)
        Play(queued);
    else if (current->loop)
    {
        time = 0.0f;
        frameIndex = 0;
        if (meshFilter != nullptr)
            meshFilter->set_sharedMesh((*current->frames)[0]->mesh);
    }
}

// The same pair may be added more than once and is then called once for each registration.
void MeshSpriteSelector::add_animationStarted(System::Object* target, AnimationStartedHandler handler)
{
    // New lists, never the ones a raise under way walks.
    auto* targets = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    auto* handlers = plat::do2rur::New<System::Collections::Generic::List<std::intptr_t>>();
    for (std::int32_t i = 0; startedTargets != nullptr && i < startedTargets->Count(); ++i)
    {
        targets->Add((*startedTargets)[i]);
        handlers->Add((*startedHandlers)[i]);
    }
    targets->Add(target);
    handlers->Add(reinterpret_cast<std::intptr_t>(handler));
    startedTargets = targets;
    startedHandlers = handlers;
}

// As new lists replace the old ones, a listener removed from within a handler is still called in
// the raise under way. A pair that is not registered leaves the listeners as they were.
void MeshSpriteSelector::remove_animationStarted(System::Object* target, AnimationStartedHandler handler)
{
    if (startedTargets == nullptr)
        return;
    auto* targets = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    auto* handlers = plat::do2rur::New<System::Collections::Generic::List<std::intptr_t>>();
    bool removed = false;
    for (std::int32_t i = 0; i < startedTargets->Count(); ++i)
    {
        // The first registration of the pair goes; the others stay.
        if (!removed && (*startedTargets)[i] == target && (*startedHandlers)[i] == reinterpret_cast<std::intptr_t>(handler))
        {
            removed = true;
            continue;
        }
        targets->Add((*startedTargets)[i]);
        handlers->Add((*startedHandlers)[i]);
    }
    startedTargets = targets;
    startedHandlers = handlers;
}
}
