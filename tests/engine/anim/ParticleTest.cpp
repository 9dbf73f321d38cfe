#include <gtest/gtest.h>

#include "tests/engine/anim/AnimFixture.h"

namespace vl::test {
namespace {

class Particles : public AnimFixture {
  protected:
    ParticleEmitter* Em(const std::string& path = "Fx") { return Get<ParticleEmitter>(path); }
    const SpriteItem& Item(ParticleEmitter* e, int i) {
        const SpriteItem* it = Graphics::Sprites().Get(e->ParticleItem(i));
        EXPECT_NE(it, nullptr);
        static SpriteItem none;
        return it ? *it : none;
    }
    static std::string Emitter(const std::string& fields, float x = 0) {
        return R"({"name": "Fx", "position": [)" + std::to_string(x) +
               R"(, 0], "components": [{"type": "ParticleEmitter", "sprite": "art/demo.png#White", )" +
               fields + "}]}";
    }
};

TEST_F(Particles, PoolIsFixedAndNeverOverflows) {
    const size_t before = Graphics::Sprites().Count();
    LoadObjects(Emitter(R"("maxParticles": 10, "rateOverTime": 1000, "startLifetime": 5)"));
    ParticleEmitter* e = Em();
    EXPECT_EQ(e->poolSize(), 10);
    EXPECT_EQ(Graphics::Sprites().Count(), before + 10);
    Step(1, 0.1);
    EXPECT_EQ(e->particleCount(), 10);
    e->Emit(50);
    Step(30, 0.1);
    EXPECT_EQ(e->particleCount(), 10);
    EXPECT_EQ(Graphics::Sprites().Count(), before + 10);  // no item made or lost
    for (int i = 0; i < e->particleCount(); ++i) EXPECT_TRUE(Item(e, i).enabled);
    world->Destroy(Find("Fx"));
    Step(1, 0);
    EXPECT_EQ(Graphics::Sprites().Count(), before);
}

TEST_F(Particles, BurstsRateLifetimeAndStopping) {
    LoadObjects(Emitter(R"("maxParticles": 100, "rateOverTime": 10, "startLifetime": 1,
                           "looping": false, "duration": 1,
                           "bursts": [{"time": 0, "count": 5}, {"time": 0.5, "count": 3}])"));
    ParticleEmitter* e = Em();
    EXPECT_TRUE(e->isPlaying());
    EXPECT_EQ(e->particleCount(), 5);  // the burst at 0 came with the first frame
    Step(1, 0.25);
    EXPECT_EQ(e->particleCount(), 5 + 2);  // 10 per second for a quarter second, carried
    Step(1, 0.25);
    EXPECT_EQ(e->particleCount(), 5 + 5 + 3);
    Step(1, 0.6);  // past the cycle: emission ends, the first ones die
    EXPECT_FALSE(e->isEmitting());
    EXPECT_TRUE(e->isPlaying());  // particles still alive
    Step(2, 0.6);
    EXPECT_EQ(e->particleCount(), 0);
    EXPECT_FALSE(e->isPlaying());
    e->Play();
    Step(1, 0.1);
    EXPECT_GT(e->particleCount(), 0);
    e->Stop();
    EXPECT_FALSE(e->isPlaying());
    const int alive = e->particleCount();
    Step(1, 0.1);
    EXPECT_EQ(e->particleCount(), alive);  // no births, the living live on
    e->Clear();
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(Particles, MotionColourSizeAndFrames) {
    LoadObjects(Emitter(R"("maxParticles": 4, "rateOverTime": 0, "playOnAwake": false,
        "startLifetime": 2, "startSpeed": 1, "direction": 0, "coneAngle": 0,
        "gravity": [0, -2], "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 0],
        "sizeOverLifetime": {"linear": [0, 1, 1, 3]}, "rotationSpeed": 90,
        "frames": ["art/demo.png#Bird", "art/demo.png#Rock"], "simulationSpace": "World")",
                        3));
    ParticleEmitter* e = Em();
    EXPECT_FALSE(e->isPlaying());
    e->Emit(1);
    Step(1, 1.0);  // half its life
    ASSERT_EQ(e->particleCount(), 1);
    const SpriteItem& it = Item(e, 0);
    // x: 3 + 1·1; y: velocity −2 after one step, moved by it once (semi-implicit).
    EXPECT_NEAR(it.world[3].x, 4, 1e-4f);
    EXPECT_NEAR(it.world[3].y, -2, 1e-4f);
    EXPECT_NEAR(it.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(it.color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(it.color.a, 0.5f, 1e-4f);
    // Size 2 at half life, turned 90°: the x axis of the matrix points up, length 2.
    EXPECT_NEAR(it.world[0].x, 0, 1e-4f);
    EXPECT_NEAR(it.world[0].y, 2, 1e-4f);
    ASSERT_TRUE(it.sprite);
    EXPECT_EQ(it.sprite->name, "Rock");  // second of two frames in the second half
    // World space: moving the emitter leaves the particle where it was.
    Find("Fx")->transform()->SetPosition({10, 0, 0});
    Step(1, 0.0);
    EXPECT_NEAR(Item(e, 0).world[3].x, 4, 1e-4f);
}

TEST_F(Particles, LocalSpaceFollowsTheEmitterAndDisablingHides) {
    LoadObjects(Emitter(R"("maxParticles": 3, "rateOverTime": 0, "playOnAwake": false,
        "startLifetime": 10, "startSpeed": 0, "sortingOrder": 7)"));
    ParticleEmitter* e = Em();
    e->Emit(2);
    Find("Fx")->transform()->SetPosition({5, 1, 0});
    Step(1, 0.1);
    EXPECT_NEAR(Item(e, 0).world[3].x, 5, 1e-4f);
    EXPECT_EQ(Item(e, 0).sortingOrder, 7);
    e->SetEnabled(false);
    EXPECT_FALSE(Item(e, 0).enabled);
    EXPECT_FALSE(Item(e, 1).enabled);
    Step(5, 0.5);
    EXPECT_EQ(e->particleCount(), 2);  // a disabled emitter stands still
    e->SetEnabled(true);
    EXPECT_TRUE(Item(e, 1).enabled);
}

}  // namespace
}  // namespace vl::test
