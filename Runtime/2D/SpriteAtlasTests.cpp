/*
 * Checks how sprites, atlases and the atlas manager find one another, with the script hooks
 * replaced by two recorders. The fixture installs the recorders before each test; its helpers
 * build tagged sprites, whose load looks for an atlas or queues a request, and atlases, which the
 * manager does not know until a test passes their identifier to Register. Update turns queued tags
 * into calls of the request recorder, while Register binds the waiting sprites and calls the
 * announcement recorder. Both recorders write to file-level state, so SetUp has to reset it before
 * a test reads a count.
 */
#include "Runtime/2D/SpriteTesting.h"

#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Tags in the order they were asked. The list lives until the program ends, so without the clear
// in SetUp a test would also see the requests of earlier tests.
std::vector<std::string>& AtlasRequests()
{
    static std::vector<std::string> requests;
    return requests;
}
// The recorder's answer to the manager: 1 for a listener, 0 for nobody. The unheard-request test
// switches it halfway.
int s_AtlasListened = 1;
// Run by a request, as a listener that loads more sprites would.
std::function<void(const char*)> s_OnAtlasRequest;
int RecordAtlasRequest(const char* tag, ScriptingExceptionPtr*)
{
    // Recorded before the callback runs, so a callback that loads sprites finds its own tag
    // already in the list.
    AtlasRequests().push_back(tag);
    if (s_OnAtlasRequest)
        s_OnAtlasRequest(tag);
    return s_AtlasListened;
}
int s_AtlasAnnouncements = 0;
bool RecordAtlasRegistered(SpriteAtlas& atlas, ScriptingExceptionPtr*)
{
    // Reads the atlas, as making its script object does.
    s_AtlasAnnouncements += atlas.GetTag().empty() ? 0 : 1;
    // True reports that nothing was thrown, so the exception argument is left alone.
    return true;
}

// A user of a sprite that destroys an object when told the sprite changed.
class DestroyingSpriteUser : public SpriteUser
{
public:
    explicit DestroyingSpriteUser(Object* victim)
        : victim(victim) {}
    void OnSpriteDestroy() override {}
    void OnSpriteChanged() override
    {
        // The pointer is cleared after the first notice, so a later change of the sprite does not
        // destroy the object a second time.
        if (victim != nullptr)
            DestroySingleObject(victim);
        victim = nullptr;
    }
    void UpdateCachedSprite(bool) override {}
    Object* victim;
};
}

class SpriteAtlasTests : public SpriteTests
{
protected:
    void TearDown() override
    {
        // The callback can hold references to locals of the test that set it, as the lambda of the
        // dispatch test does, so it is dropped before the base class tears down.
        s_OnAtlasRequest = nullptr;
        SpriteTests::TearDown();
    }
    void SetUp() override
    {
        SpriteTests::SetUp();
        AtlasRequests().clear();
        s_AtlasListened = 1;
        s_AtlasAnnouncements = 0;
        s_OnAtlasRequest = nullptr;
        // A failed ASSERT leaves SetUp at once, so the hooks are not set through a null manager.
        ASSERT_NE(nullptr, GetSpriteAtlasManager());
        GetSpriteAtlasManager()->SetScriptHooks(SpriteAtlasManager::ScriptHooks {&RecordAtlasRequest, &RecordAtlasRegistered});
    }
    // Texture, key and tags are set before OnLoaded because the load is the step that looks for an
    // atlas or queues the tags. Mode 0 does that lookup; the tests pass 4 for a load that skips
    // it.
    Sprite& MakeTaggedSprite(std::vector<EngineString> tags, int64_t key, Texture2D* texture = nullptr, int loadMode = 0)
    {
        Sprite& sprite = *CreateObjectOfType<Sprite>();
        sprite.SetName("Tagged");
        sprite.Initialize(Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 16.0f, Vector4f(0, 0, 0, 0));
        sprite.GenerateRectMesh();
        sprite.SetTexture(texture);
        SpriteRenderDataKey renderKey;
        // Only the second half of the key is set, here and in MakeAtlas, so equal numbers make a
        // sprite and a record match.
        renderKey.second = key;
        sprite.SetRenderDataKey(renderKey);
        sprite.SetAtlasTags(tags);
        sprite.OnLoaded(loadMode);
        return sprite;
    }
    SpriteAtlas& MakeAtlas(const char* tag, Texture2D& texture, std::vector<int64_t> keys)
    {
        SpriteAtlas& atlas = *CreateObjectOfType<SpriteAtlas>();
        atlas.SetTag(tag);
        for (int64_t key : keys)
        {
            SpriteRenderDataKey renderKey;
            renderKey.second = key;
            SpriteAtlasData data;
            data.texture = &texture;
            // An x of 32 differs from the sprites' own rectangle, which starts at 0, so reading 32
            // from a sprite shows that the atlas record reached it.
            data.textureRect = Rectf(32, 0, 16, 16);
            data.settingsRaw = 3;
            atlas.AddRenderData(renderKey, data);
        }
        return atlas;
    }
};

TEST_F(SpriteAtlasTests, WaitingSpritesAreRequestedOnceAndBoundWhenAnAtlasRegisters)
{
    Texture2D& texture = MakeOpaqueTexture(64, 64);
    Sprite& a = MakeTaggedSprite({EngineString("parts")}, 1);
    Sprite& b = MakeTaggedSprite({EngineString("parts")}, 2);
    SpriteRenderer& renderer = MakeRenderer("Packed", &a);
    SpriteAtlasManager& manager = *GetSpriteAtlasManager();
    // Two sprites wait under one tag, yet the update below asks for that tag once.
    EXPECT_EQ(2u, manager.GetPendingSpriteCount("parts"));
    manager.Update();
    EXPECT_EQ(std::vector<std::string> {"parts"}, AtlasRequests());
    EXPECT_TRUE(manager.GetRequestedTags().empty());

    SpriteAtlas& atlas = MakeAtlas("parts", texture, {1, 2});
    EXPECT_TRUE(atlas.CanBindTo(a));
    manager.Register(atlas.GetInstanceID());
    // Binding happens inside Register itself; no Update is needed between the call and these
    // checks.
    EXPECT_EQ(0u, manager.GetPendingSpriteCount("parts"));
    EXPECT_EQ(1, s_AtlasAnnouncements);
    for (Sprite* sprite : {&a, &b})
    {
        EXPECT_EQ(atlas.GetInstanceID(), sprite->GetSpriteAtlasID());
        EXPECT_EQ(texture.GetInstanceID(), sprite->GetRenderData().texture.GetInstanceID());
        EXPECT_EQ(32.0f, sprite->GetRenderData().textureRect.x);
        EXPECT_TRUE(sprite->GetRenderData().IsPacked());
    }
    // The renderer was told: it samples the atlas texture now.
    EXPECT_EQ(texture.GetTextureID(), renderer.GetPropertyBlock()->GetTexture(ShaderLab::GetPropertyID("_MainTex"))->texture);
}

TEST_F(SpriteAtlasTests, AnAtlasDestroyedWhileItsSpritesBindIsNotAnnounced)
{
    Texture2D& texture = MakeOpaqueTexture(64, 64);
    Sprite& a = MakeTaggedSprite({EngineString("parts")}, 1);
    Sprite& b = MakeTaggedSprite({EngineString("parts")}, 2);
    SpriteAtlas& atlas = MakeAtlas("parts", texture, {1, 2});
    // Taken now because the atlas is destroyed during Register, after which the reference must not
    // be used.
    const int32_t atlasID = atlas.GetInstanceID();
    DestroyingSpriteUser user(&atlas);
    SpriteUserNode node(&user);
    // Only the first sprite has this user, so the atlas goes away when that sprite changes, with
    // the second one still unbound.
    a.AddUser(node);
    GetSpriteAtlasManager()->Register(atlasID);
    EXPECT_EQ(nullptr, Object::IDToPointer(atlasID));
    EXPECT_EQ(0, s_AtlasAnnouncements);
    // The other sprite found its atlas gone and waits for another one.
    EXPECT_EQ(1u, GetSpriteAtlasManager()->GetPendingSpriteCount("parts"));
    EXPECT_FALSE(b.GetRenderData().IsPacked());
}

TEST_F(SpriteAtlasTests, ALoadWithoutLookupFindsNoAtlasButBindsTheOneAlreadyStored)
{
    Texture2D& own = MakeOpaqueTexture(16, 16);
    Texture2D& packed = MakeOpaqueTexture(64, 64);
    SpriteAtlas& atlas = MakeAtlas("parts", packed, {1, 2});
    GetSpriteAtlasManager()->Register(atlas.GetInstanceID());

    Sprite& unbound = MakeTaggedSprite({EngineString("parts")}, 1, &own, 4);
    EXPECT_EQ(0, unbound.GetSpriteAtlasID());
    EXPECT_EQ(own.GetInstanceID(), unbound.GetRenderData().texture.GetInstanceID());
    EXPECT_FALSE(unbound.GetRenderData().IsPacked());
    // The skipped lookup also queues nothing, although the sprite has a tag and no atlas.
    EXPECT_EQ(0u, GetSpriteAtlasManager()->GetPendingSpriteCount("parts"));

    Sprite& stored = MakeTaggedSprite({}, 2, &own, 4);
    stored.SetSpriteAtlas(atlas.GetInstanceID());
    // The render data is put back to its unpacked state by hand, so the packed values expected
    // below can only come from the second OnLoaded. The reference lets the later checks read what
    // that load wrote.
    SpriteRenderData& rd = stored.GetRenderData();
    rd.texture = &own;
    rd.textureRect = Rectf(0, 0, 16, 16);
    rd.settingsRaw = 0;
    stored.OnLoaded(4);
    EXPECT_EQ(atlas.GetInstanceID(), stored.GetSpriteAtlasID());
    EXPECT_EQ(packed.GetInstanceID(), rd.texture.GetInstanceID());
    EXPECT_EQ(32.0f, rd.textureRect.x);
    EXPECT_TRUE(rd.IsPacked());
}

TEST_F(SpriteAtlasTests, SpritesWithoutTagsQueueNothing)
{
    MakeTaggedSprite({}, 1);
    GetSpriteAtlasManager()->Update();
    EXPECT_TRUE(AtlasRequests().empty());
}

TEST_F(SpriteAtlasTests, TwoMatchingAtlasesWarnAndTheLowerIdentifierWins)
{
    Texture2D& texture = MakeOpaqueTexture(64, 64);
    SpriteAtlas& first = MakeAtlas("ui", texture, {5});
    SpriteAtlas& second = MakeAtlas("parts", texture, {5});
    GetSpriteAtlasManager()->Register(second.GetInstanceID());
    GetSpriteAtlasManager()->Register(first.GetInstanceID());
    // Started after both registrations, so the single expected warning is the one from loading the
    // sprite.
    ScopedLogCapture capture;
    Sprite& sprite = MakeTaggedSprite({EngineString("parts"), EngineString("ui")}, 5);
    // The expected winner is worked out from the identifiers, not from the order of registration
    // or of the sprite's tags.
    EXPECT_EQ(std::min(first.GetInstanceID(), second.GetInstanceID()), sprite.GetSpriteAtlasID());
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ(uint32_t(kLogModeWarning), capture.Logs()[0].mode);
    EXPECT_NE(std::string::npos, capture.Messages()[0].find("Sprite Tagged matches more than one atlases ("));
    EXPECT_NE(std::string::npos, capture.Messages()[0].find("). Default to first atlas."));
}

TEST_F(SpriteAtlasTests, AnUnheardRequestStopsTheDispatchAndKeepsEveryTag)
{
    s_AtlasListened = 0;
    MakeTaggedSprite({EngineString("c")}, 1);
    MakeTaggedSprite({EngineString("a")}, 2);
    MakeTaggedSprite({EngineString("b")}, 3);
    ScopedLogCapture capture;
    GetSpriteAtlasManager()->Update();
    // The tags were queued as c, a, b but are asked in sorted order; "a" goes unheard, so "b" and
    // "c" are not asked in this update.
    EXPECT_EQ(std::vector<std::string> {"a"}, AtlasRequests());
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("SpriteAtlasManager.atlasRequested wasn't listened to while a requested.", capture.Messages()[0]);
    EXPECT_EQ(3u, GetSpriteAtlasManager()->GetRequestedTags().size());
    // Nothing new was queued: the next update asks nobody.
    GetSpriteAtlasManager()->Update();
    EXPECT_EQ(1u, AtlasRequests().size());
    s_AtlasListened = 1;
    MakeTaggedSprite({EngineString("d")}, 4);
    GetSpriteAtlasManager()->Update();
    // The first "a" is from the unheard update. Queuing "d" starts a new pass, which asks the
    // three kept tags again along with it.
    EXPECT_EQ((std::vector<std::string> {"a", "a", "b", "c", "d"}), AtlasRequests());
}

TEST_F(SpriteAtlasTests, TagsQueuedWhileRequestsAreDispatchedAreAskedNextUpdate)
{
    for (int i = 0; i < 8; ++i)
        MakeTaggedSprite({EngineString(std::string(1, char('a' + i)).c_str())}, i + 1);
    int loaded = 0;
    s_OnAtlasRequest = [&](const char*) {
        // Caps the extra sprites at 8, so the test still ends if late tags were asked within the
        // same pass.
        if (loaded >= 8)
            return;
        MakeTaggedSprite({EngineString(("late" + std::to_string(loaded)).c_str())}, 100 + loaded);
        ++loaded;
    };
    GetSpriteAtlasManager()->Update();
    // Each of the 8 requests queued one more tag, so the list grew while it was being walked; the
    // 8 late ones stay for the next update.
    EXPECT_EQ(8u, AtlasRequests().size());
    EXPECT_EQ(8u, GetSpriteAtlasManager()->GetRequestedTags().size());
    s_OnAtlasRequest = nullptr;
    AtlasRequests().clear();
    GetSpriteAtlasManager()->Update();
    EXPECT_EQ((std::vector<std::string> {"late0", "late1", "late2", "late3", "late4", "late5", "late6", "late7"}), AtlasRequests());
    EXPECT_TRUE(GetSpriteAtlasManager()->GetRequestedTags().empty());
}

TEST_F(SpriteAtlasTests, AnAtlasRoundTripsAndKeepsTheFirstRecordOfAKey)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    SpriteAtlas& source = MakeAtlas("parts", texture, {7, 8});
    SpriteRenderDataKey seven;
    seven.second = 7;
    SpriteAtlasData other;
    other.textureRect = Rectf(1, 1, 1, 1);
    // Key 7 already has a record, so the count stays 2 and x stays 32 rather than becoming 1,
    // which the copy confirms after the round trip.
    source.AddRenderData(seven, other);
    EXPECT_EQ(2u, source.GetRenderDataCount());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        BinaryWriteTransfer write(bytes, 0);
        source.TransferWrite(write);
        write.Finish();
    }
    SpriteAtlas& copy = *CreateObjectOfType<SpriteAtlas>();
    {
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        copy.TransferRead(read);
    }
    EXPECT_STREQ("parts", copy.GetTag().c_str());
    EXPECT_EQ(2u, copy.GetRenderDataCount());
    // The sprite has no tags: the atlas finds the record by key alone.
    Sprite& sprite = MakeTaggedSprite({}, 7);
    ASSERT_NE(nullptr, copy.GetRenderData(sprite));
    EXPECT_EQ(32.0f, copy.GetRenderData(sprite)->textureRect.x);
    EXPECT_EQ(texture.GetInstanceID(), copy.GetRenderData(sprite)->texture.GetInstanceID());
}
