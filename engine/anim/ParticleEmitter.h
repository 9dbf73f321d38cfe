#pragma once
// A particle emitter: sprites born from a fixed pool (no allocation once it is made), by a
// rate per second and by bursts at moments of each emission cycle. Each particle has a
// lifetime, a start speed in a direction cone, gravity, a turning speed, a size and a colour
// that follow curves over its life, and sprite-sheet frames. Particles live in the
// emitter's space (they follow it) or in the world (they stay where they were born), and
// draw as items of the sprite world in the emitter's sorting layer and order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Codecs.h"
#include "engine/core/Component.h"
#include "engine/render/SpriteWorld.h"

namespace vl {

struct Sprite;

enum class ParticleSpace : std::uint8_t { Local = 0, World = 1 };

struct ParticleBurst {
    float time = 0;  // seconds into the emission cycle
    int count = 10;
    static void Reflect(StructBuilder<ParticleBurst>& b);
};

class ParticleEmitter : public Behaviour {
    VL_TYPE(ParticleEmitter, Behaviour)
  public:
    static constexpr int kMaxPool = 100000;

    // ---- emission ----
    int maxParticles = 100;  // the pool; births beyond it are dropped
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;  // seconds of one emission cycle
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    // ---- at birth: [min, max] (a single number for both) ----
    Vec2 startLifetime{1, 1};
    Vec2 startSpeed{1, 1};
    Vec2 startSize{1, 1};
    Vec2 startRotation{0, 0};  // degrees
    Vec2 rotationSpeed{0, 0};  // degrees per second
    float direction = 90;      // degrees: 0 along +x, 90 up
    float coneAngle = 30;      // full opening in degrees
    float shapeRadius = 0;     // births spread over a disc of this radius
    Vec2 gravity{0, 0};        // units per second², in the simulation space's axes
    // ---- over the lifetime (curve time: age / lifetime, 0 to 1) ----
    AnimationCurve sizeOverLifetime;  // multiplies the size; no keys: 1
    Color startColor;
    Color endColor;
    AnimationCurve colorOverLifetime;  // 0 start colour, 1 end colour; no keys: straight
    // ---- look ----
    std::string sprite;               // drawn when `frames` is empty
    std::vector<std::string> frames;  // sprite-sheet frames in order
    float frameRate = 0;              // frames per second; 0 spreads them over the lifetime
    ParticleSpace simulationSpace = ParticleSpace::Local;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    ParticleEmitter();
    ~ParticleEmitter() override;
    static void Reflect(TypeBuilder<ParticleEmitter>& b);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts a new emission cycle (particles alive stay).
    void Play();
    // Stops emitting; particles alive live out their lives.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // Births n particles now, playing or not (as many as the pool has room for).
    void Emit(int n);
    // From Play until Stop, or for an emitter that does not loop until its cycle is over
    // and its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return live_; }
    int poolSize() const { return static_cast<int>(pool_.size()); }
    // The drawing item of live particle i (0 ≤ i < particleCount()).
    SpriteHandle ParticleItem(int i) const;

    // One step of game time; the animation phase calls it for every enabled emitter.
    void Advance(float dt);

  private:
    struct Particle {
        Vec3 position{0, 0, 0};
        Vec2 velocity{0, 0};
        float rotation = 0;
        float rotationSpeed = 0;
        float size = 1;
        float age = 0;
        float lifetime = 1;
        int frame = -1;
        SpriteHandle item;
    };
    void MakePool();
    void ResolveLook();
    void Kill(int i);
    void EmitOne(const Mat4& emitterWorld);
    void WriteItem(Particle& p, const Mat4& emitterWorld);
    float Random01();
    float Range(const Vec2& r) { return r.x + (r.y - r.x) * Random01(); }

    std::vector<Particle> pool_;  // [0, live_) alive
    int live_ = 0;
    std::vector<std::shared_ptr<const Sprite>> look_;
    std::string layerSeen_;
    int layerId_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool shown_ = false;
    float cycleTime_ = 0;
    float rateCarry_ = 0;
    bool cycleStart_ = false;  // bursts at time 0 of a new cycle are due
    std::uint32_t rng_ = 0x9e3779b9u;
    friend class AnimationSystem;
    friend struct AnimRegistryAccess;
    int registryIndex_ = -1;
};

template <>
struct EnumNames<ParticleSpace> {
    static constexpr const char* kNames[] = {"Local", "World"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 2;
};

}  // namespace vl
