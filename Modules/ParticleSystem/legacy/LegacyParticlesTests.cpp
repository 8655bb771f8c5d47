/*
 * Checks the legacy particles in three ways. The random generator is tested alone, the components
 * are tested on game objects made by a fixture, and the quad geometry is tested from hand-filled
 * render data without a graphics device. The fixture registers the classes, records each object a
 * test makes and destroys them all at the end, so tests only add components and call them
 * directly. The geometry tests write vertices into a local byte buffer and read them back as
 * floats. Expected values are worked out by hand from small inputs.
 */
#include "Modules/ParticleSystem/legacy/LegacyParticles.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Camera/culling/RenderNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
class LegacyParticlesTests : public GameObjectTest
{
protected:
    // Renderer and ParticleEmitter come before the classes derived from them.
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        ParticleEmitter::RegisterClass();
        EllipsoidParticleEmitter::RegisterClass();
        ParticleAnimator::RegisterClass();
        ParticleRenderer::RegisterClass();
    }
    void TearDown() override
    {
        // The recorded objects go first, while the base fixture is still up; its own TearDown runs
        // last.
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        GameObjectTest::TearDown();
    }
    // Every call makes a new object under the same name, so a test that loops over cases gets a
    // separate object for each one, and all of them live until TearDown.
    GameObject& Object()
    {
        GameObject& object = MakeObject("Embers");
        m_Objects.push_back(&object);
        return object;
    }
    // Raw pointers to the objects made by Object(). A test that destroyed one itself would leave a
    // dangling entry here for TearDown to destroy again.
    std::vector<GameObject*> m_Objects;
};

TEST(LegacyRand, SeedsAndRangesAsTheGeneratorGives)
{
    LegacyRand rand(3);
    EXPECT_EQ(3u, rand.x);
    EXPECT_EQ(3u * 1812433253u + 1u, rand.y);
    // Only the low 23 bits count: 0x7FFFFF is the largest value and scales to 1, while 0x800000
    // has just the bit above them set and gives 0.
    EXPECT_FLOAT_EQ(1.0f, LegacyRand::ToFloat(0x7FFFFFu));
    EXPECT_FLOAT_EQ(0.0f, LegacyRand::ToFloat(0x800000u));
    // Range puts the draw's t on the minimum.
    LegacyRand a(7), b(7);
    // Both generators have the same seed, so this draw equals the one inside b.Range. A t of 0
    // would give the maximum, 5, and a t of 1 the minimum, 2.
    const float t = a.GetFloat();
    EXPECT_FLOAT_EQ(2.0f * t + 5.0f * (1.0f - t), b.Range(2.0f, 5.0f));
}

TEST_F(LegacyParticlesTests, SheetFramesRunLeftToRightFromTheTop)
{
    ParticleRenderer& renderer = AddComponentOf<ParticleRenderer>(Object());
    renderer.xTile = 4;
    renderer.yTile = 2;
    renderer.UpdateUVAnimationFrames();
    // Stops the test here on a wrong count, since frame 5 is indexed next.
    ASSERT_EQ(8u, renderer.GetFrames().size());
    // Copies, not references, because the later update empties the vector. With 4 columns, frame 5
    // is column 1 of the second row: x = 1 x 0.25. The y values are lower edges with v pointing
    // up, so the top row starts at 0.5 and the bottom row at 0.
    const ParticleRenderer::FrameRect f0 = renderer.GetFrames()[0], f5 = renderer.GetFrames()[5];
    EXPECT_FLOAT_EQ(0.0f, f0.x);
    EXPECT_FLOAT_EQ(0.5f, f0.y);
    EXPECT_FLOAT_EQ(0.25f, f0.width);
    EXPECT_FLOAT_EQ(0.5f, f0.height);
    EXPECT_FLOAT_EQ(0.25f, f5.x);
    EXPECT_FLOAT_EQ(0.0f, f5.y);
    // A sheet of one tile has no animation, and the frame list left by the 4 x 2 setup must be
    // cleared, not kept.
    renderer.xTile = renderer.yTile = 1;
    renderer.UpdateUVAnimationFrames();
    EXPECT_TRUE(renderer.GetFrames().empty());
}

// A renderer draws only an emitter's particles: without an emitter, or while it holds none, the
// queue gets no node for it.
TEST_F(LegacyParticlesTests, OnlyAnEmitterWithParticlesGivesARenderNode)
{
    struct Case
    {
        const char* name;
        bool withEmitter;
        size_t particles;
        bool node;
    };
    const Case cases[] = {
        {"no emitter", false, 0, false},
        {"empty emitter", true, 0, false},
        {"emitter with particles", true, 2, true},
    };
    for (const Case& c : cases)
    {
        GameObject& object = Object();
        if (c.withEmitter)
            AddComponentOf<EllipsoidParticleEmitter>(object).GetParticles().assign(c.particles, LegacyParticle {});
        ParticleRenderer& renderer = AddComponentOf<ParticleRenderer>(object);
        // A fresh queue for each case, so a node that is added always has index 0, and -1 means
        // none was added.
        RenderNodeQueue queue;
        const int index = FillRenderNode(queue, renderer, 0.0f);
        EXPECT_EQ(c.node ? 0 : -1, index) << c.name;
        EXPECT_EQ(c.node ? 1u : 0u, queue.nodes.size()) << c.name;
    }
}

TEST_F(LegacyParticlesTests, AnimatorAgesColoursAndRemovesTheDead)
{
    ParticleAnimator& animator = AddComponentOf<ParticleAnimator>(Object());
    std::vector<LegacyParticle> particles(3, LegacyParticle {});
    for (LegacyParticle& p : particles)
    {
        p.startEnergy = 1.0f;
        // One step of 0.1 brings this down to 1.001, just above startEnergy, which counts as age
        // zero for the colour.
        p.energy = 1.001f + 0.1f;
        p.size = 1.0f;
    }
    // Less than the step of 0.1, so this particle runs out of energy during the update.
    particles[1].energy = 0.05f;
    // Marks the last particle so that it can be recognised after it moves into slot 1.
    particles[2].position = Vector3f(0, 0, 7);
    ParticleEmitterInfo info;
    info.maxEmitterParticleSize = 1.0f;
    info.useWorldSpace = true;
    animator.Update(particles, info, 0.1f);
    // The dying one left; the last took its place.
    ASSERT_EQ(2u, particles.size());
    EXPECT_FLOAT_EQ(7.0f, particles[1].position.z);
    // At birth: key 1 blended towards key 0 with weight 255 (alphas 180 and 10).
    const int alpha = particles[0].color.a;
    // The division is between integers, 170 / 256 = 0, so the expected alpha is 10; the tolerance
    // of 2 absorbs rounding in the blend.
    EXPECT_NEAR(10 + (180 - 10) / 256, alpha, 2);
    EXPECT_NEAR(1.001f, particles[0].energy, 1e-5f);
}

// Sizes grow by (sizeGrow + 1) per second; a shrink of 100 % per second or more leaves size 0,
// never a size that is not a number.
TEST_F(LegacyParticlesTests, SizeGrowthScalesPerSecondAndShrinksToNothingAtMinusOneOrBelow)
{
    struct Case
    {
        float sizeGrow;
        float dt;
        float size;
    };
    // Expected sizes are 2 x (sizeGrow + 1)^dt: growth 1 over half a second gives 2 x sqrt(2).
    // Growth -3 has the base -2, whose fractional power is not a number, hence the expected 0.
    const Case cases[] = {{1.0f, 1.0f, 4.0f}, {1.0f, 0.5f, 2.0f * std::sqrt(2.0f)}, {0.0f, 0.5f, 2.0f}, {-1.0f, 0.5f, 0.0f}, {-3.0f, 0.5f, 0.0f}};
    for (const Case& c : cases)
    {
        ParticleAnimator& animator = AddComponentOf<ParticleAnimator>(Object());
        animator.sizeGrow = c.sizeGrow;
        std::vector<LegacyParticle> particles(1, LegacyParticle {});
        // Far more energy than any dt here, so the particle survives the step and its size can be
        // read.
        particles[0].startEnergy = particles[0].energy = 10.0f;
        particles[0].size = 2.0f;
        ParticleEmitterInfo info;
        info.maxEmitterParticleSize = 2.0f;
        animator.Update(particles, info, c.dt);
        ASSERT_EQ(1u, particles.size());
        EXPECT_NEAR(c.size, particles[0].size, 1e-5f) << c.sizeGrow << " over " << c.dt;
    }
}

TEST(LegacyParticleGeometry, BillboardsFaceTheCameraWithTheirFrame)
{
    LegacyParticle particle {};
    particle.position = Vector3f(1, 2, 3);
    particle.size = 1.0f;
    particle.energy = particle.startEnergy = 1.0f;
    particle.color = ColorRGBA32(10, 20, 30, 40);
    // Value-initialised, so there are no sheet frames and the quad takes the whole texture, with
    // uv from 0 to 1.
    LegacyParticleRenderData data {};
    data.particleToWorld = Matrix4x4f::identity;
    data.worldToCamera = Matrix4x4f::identity;
    data.cameraRotation = Quaternionf(0, 0, 0, 1);
    data.perspectiveFactor = 0.0f;
    data.orthographicLimit = 100.0f;
    data.useWorldSpace = true;
    data.particleCount = 1;
    data.particles = &particle;
    uint8_t vertices[4 * 36];
    ParticleRenderer::GenerateGeometry(vertices, data);
    // Position x, y and then u, v for each corner, starting at the upper left and going clockwise.
    // A size of 1 puts the corners 0.5 away from the centre (1, 2) on each axis.
    const float expected[4][4] = {{0.5f, 2.5f, 0, 1}, {1.5f, 2.5f, 1, 1}, {1.5f, 1.5f, 1, 0}, {0.5f, 1.5f, 0, 0}};
    for (int c = 0; c < 4; ++c)
    {
        // The 36 bytes seen as nine floats: position in 0 to 2, normal in 3 to 5, the packed
        // colour in 6 and uv in 7 and 8.
        float v[9];
        std::memcpy(v, vertices + 36 * c, 36);
        EXPECT_FLOAT_EQ(expected[c][0], v[0]) << c;
        EXPECT_FLOAT_EQ(expected[c][1], v[1]) << c;
        EXPECT_FLOAT_EQ(3.0f, v[2]) << c;
        EXPECT_FLOAT_EQ(expected[c][2], v[7]) << c;
        EXPECT_FLOAT_EQ(expected[c][3], v[8]) << c;
    }
    // A size limit below the size shrinks the quad.
    data.orthographicLimit = 0.5f;
    ParticleRenderer::GenerateGeometry(vertices, data);
    float v[9];
    std::memcpy(v, vertices, 36);
    // The size is cut from 1 to 0.5, so the left edge lies at 1 - 0.25.
    EXPECT_FLOAT_EQ(0.75f, v[0]);
}

// The first vertex of particle i's quad.
Vector3f FirstCorner(const uint8_t* vertices, int i)
{
    float v[3];
    std::memcpy(v, vertices + 36 * 4 * i, sizeof(v));
    return Vector3f(v[0], v[1], v[2]);
}

// Render data with identity transforms, a perspective factor of 0 and a size limit too high to
// matter. It keeps the particle pointer without copying, so the array must outlive the result, and
// later changes to a particle show in the next GenerateGeometry call.
LegacyParticleRenderData OrthographicData(const LegacyParticle* particles, int count, int mode)
{
    LegacyParticleRenderData data {};
    data.particleToWorld = Matrix4x4f::identity;
    data.worldToCamera = Matrix4x4f::identity;
    data.cameraRotation = Quaternionf(0, 0, 0, 1);
    data.orthographicLimit = 100.0f;
    data.useWorldSpace = true;
    data.renderMode = mode;
    data.particleCount = count;
    data.particles = particles;
    return data;
}

// A horizontal billboard lies on the emitter's x and z axes; the least turn makes it the smaller
// square on its diagonal, its corners at half the size from the centre.
TEST(LegacyParticleGeometry, HorizontalBillboardsTurnIntoTheSquareOnTheirDiagonal)
{
    LegacyParticle particle {};
    particle.size = 2.0f;
    particle.energy = particle.startEnergy = 1.0f;
    const LegacyParticleRenderData data = OrthographicData(&particle, 1, ParticleRenderer::HorizontalBillboard);
    uint8_t vertices[4 * 36];
    ParticleRenderer::GenerateGeometry(vertices, data);
    EXPECT_EQ(Vector3f(-1, 0, 1), FirstCorner(vertices, 0));
    particle.rotation = 0.001f;
    ParticleRenderer::GenerateGeometry(vertices, data);
    const Vector3f turned = FirstCorner(vertices, 0);
    // Unturned, the corner (-1, 0, 1) is sqrt(2) from the centre; with any turn the distance drops
    // to 1, half of size 2.
    EXPECT_NEAR(1.0f, Magnitude(turned), 1e-5f);
    EXPECT_NEAR(0.0f, turned.y, 1e-6f);
    EXPECT_NEAR(std::cos(0.001f), turned.x, 1e-5f);
}

// Sorted billboards are drawn from the smallest key, the particles' depth along the camera's
// view, and their sheet frame runs from the first at birth to the last before death.
TEST(LegacyParticleGeometry, SortedBillboardsDrawTheSmallestKeyFirstAndFramesFollowTheAge)
{
    LegacyParticle particles[3] = {};
    const float depths[3] = {2.0f, -5.0f, 0.5f};
    for (int i = 0; i < 3; ++i)
    {
        particles[i].position = Vector3f(float(i), 0, depths[i]);
        particles[i].size = 1.0f;
        particles[i].startEnergy = 1.0f;
    }
    // With a startEnergy of 1, the ages are about 0, 0.99 and 0.5. Over four frames that selects
    // frames 0, 3 (from 3.96) and 2.
    particles[0].energy = 1.001f;
    particles[1].energy = 0.01f;
    particles[2].energy = 0.5f;
    const ParticleRenderer::FrameRect frames[4] = {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}};
    LegacyParticleRenderData data = OrthographicData(particles, 3, ParticleRenderer::SortedBillboard);
    data.frames = frames;
    data.frameCount = 4;
    data.totalFrames = 4;
    uint8_t vertices[3 * 4 * 36];
    ParticleRenderer::GenerateGeometry(vertices, data);
    // Particle indices by rising depth: -5, 0.5, 2.
    const int order[3] = {1, 2, 0};
    // The frame's left and top: the last at age 99 %, the third at half life, the first at birth.
    const float uv[3][2] = {{0.5f, 0.5f}, {0.0f, 0.5f}, {0.0f, 1.0f}};
    for (int k = 0; k < 3; ++k)
    {
        // The quads face the camera, so each corner keeps its particle's z, and that depth tells
        // which particle was drawn in place k.
        EXPECT_FLOAT_EQ(depths[order[k]], FirstCorner(vertices, k).z) << k;
        float v[9];
        std::memcpy(v, vertices + 36 * 4 * k, 36);
        EXPECT_FLOAT_EQ(uv[k][0], v[7]) << k;
        EXPECT_FLOAT_EQ(uv[k][1], v[8]) << k;
    }
}
}
