/*
 * Runs a fixed pool of particles, each owning one sprite item that stays disabled until the
 * particle is born. The living ones always fill the first live_ slots, and every loop over
 * particles relies on that. Awake builds the pool and resolves the sprites. After that, each
 * Advance emits from bursts and rate, then ages, moves and redraws the living. EmitOne and Advance
 * both go through WriteItem, the one place where a particle's state becomes a matrix, colour and
 * sprite.
 */
#include "engine/anim/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/FastMath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

namespace vl {

void ParticleBurst::Reflect(StructBuilder<ParticleBurst>& b) {
    b.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

// Only authored settings and the four control calls are registered. The pool, the emission clock
// and the random state are run-time data, set up by Awake and Play.
void ParticleEmitter::Reflect(TypeBuilder<ParticleEmitter>& b) {
    b.Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("looping", &ParticleEmitter::looping)
        .Field("duration", &ParticleEmitter::duration)
        .Field("rateOverTime", &ParticleEmitter::rateOverTime)
        .Field("bursts", &ParticleEmitter::bursts)
        .Field("startLifetime", &ParticleEmitter::startLifetime)
        .Field("startSpeed", &ParticleEmitter::startSpeed)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("startRotation", &ParticleEmitter::startRotation)
        .Field("rotationSpeed", &ParticleEmitter::rotationSpeed)
        .Field("direction", &ParticleEmitter::direction)
        .Field("coneAngle", &ParticleEmitter::coneAngle)
        .Field("shapeRadius", &ParticleEmitter::shapeRadius)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("sizeOverLifetime", &ParticleEmitter::sizeOverLifetime)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("colorOverLifetime", &ParticleEmitter::colorOverLifetime)
        .Field("sprite", &ParticleEmitter::sprite)
        .Field("frames", &ParticleEmitter::frames)
        .Field("frameRate", &ParticleEmitter::frameRate)
        .Field("simulationSpace", &ParticleEmitter::simulationSpace)
        .Field("sortingLayerName", &ParticleEmitter::sortingLayerName)
        .Field("sortingOrder", &ParticleEmitter::sortingOrder)
        .Method("Play", &ParticleEmitter::Play)
        .Method("Stop", &ParticleEmitter::Stop)
        .Method("Clear", &ParticleEmitter::Clear)
        .Method("Emit", &ParticleEmitter::Emit);
}

ParticleEmitter::ParticleEmitter() {
    AnimationSystem::Retain();
}

// The sprite items belong to the pool, so they must be destroyed here. Release pairs with the
// constructor's Retain and comes last, after the emitter has left the registry.
ParticleEmitter::~ParticleEmitter() {
    if (registryIndex_ >= 0) AnimationSystem::Remove(this);
    SpriteWorld& sw = Graphics::Sprites();
    for (Particle& p : pool_) sw.Destroy(p.item);
    AnimationSystem::Release();
}

void ParticleEmitter::Awake() {
    // The low bit is forced on because xorshift can never leave zero: a zero seed would make every
    // draw 0.
    if (World* w = World::Current()) rng_ = static_cast<std::uint32_t>(w->random.Next()) | 1u;
    // The pool must exist before ResolveLook, which resets each particle's frame, and before Play,
    // which compares its size.
    MakePool();
    ResolveLook();
    if (playOnAwake) Play();
}

void ParticleEmitter::OnEnable() {
    shown_ = true;
    SpriteWorld& sw = Graphics::Sprites();
    // Only the first live_ items are shown again; the rest belong to dead slots and must stay
    // hidden.
    for (int i = 0; i < live_; ++i)
        if (SpriteItem* it = sw.Get(pool_[static_cast<size_t>(i)].item)) it->enabled = true;
    AnimationSystem::Add(this);
}

// Hides the living particles without killing them, so OnEnable can show the same ones again.
void ParticleEmitter::OnDisable() {
    shown_ = false;
    SpriteWorld& sw = Graphics::Sprites();
    for (int i = 0; i < live_; ++i)
        if (SpriteItem* it = sw.Get(pool_[static_cast<size_t>(i)].item)) it->enabled = false;
    AnimationSystem::Remove(this);
}

// Rebuilds the pool from scratch: old items are destroyed first, and any living particles are lost
// with them.
void ParticleEmitter::MakePool() {
    int n = maxParticles;
    if (n < 0 || n > kMaxPool) {
        Log::Warning("ParticleEmitter: maxParticles " + std::to_string(n) + " is outside 0 to " +
                         std::to_string(kMaxPool) + "; using " +
                         std::to_string(std::clamp(n, 0, kMaxPool)),
                     gameObject());
        n = std::clamp(n, 0, kMaxPool);
    }
    SpriteWorld& sw = Graphics::Sprites();
    for (Particle& p : pool_) sw.Destroy(p.item);
    pool_.assign(static_cast<size_t>(n), Particle{});
    live_ = 0;
    for (Particle& p : pool_) {
        SpriteItem item;
        item.enabled = false;
        p.item = sw.Create(item);
    }
}

void ParticleEmitter::ResolveLook() {
    look_.clear();
    AssetCache& assets = Graphics::Assets();
    for (const std::string& f : frames) look_.push_back(assets.GetSprite(f));
    if (look_.empty() && !sprite.empty()) look_.push_back(assets.GetSprite(sprite));
    // Stored even when the layer is unknown, so Advance resolves, and warns, once per change of
    // name instead of on every step.
    layerSeen_ = sortingLayerName;
    const int id = Graphics::Layers().IdOf(sortingLayerName);
    if (id < 0)
        Log::Warning(
            "ParticleEmitter: no sorting layer " + sortingLayerName + "; drawing in Default",
            gameObject());
    layerId_ = id < 0 ? 0 : id;
    // Frame -1 matches no real index, so the next WriteItem assigns the sprite afresh.
    for (Particle& p : pool_) p.frame = -1;
}

// The index is a position among the living and not a lasting identity, since Kill may move another
// particle into it.
SpriteHandle ParticleEmitter::ParticleItem(int i) const {
    return i >= 0 && i < live_ ? pool_[static_cast<size_t>(i)].item : SpriteHandle{};
}

float ParticleEmitter::Random01() {
    // xorshift32: cheap, and seeded from the world's source so a run repeats.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result can
    // be 0 but never reaches 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::Play() {
    // Compared with the clamped size, so an out-of-range maxParticles does not rebuild the pool on
    // every Play. When the size is unchanged, living particles carry on.
    if (pool_.size() != static_cast<size_t>(std::clamp(maxParticles, 0, kMaxPool))) MakePool();
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
    cycleStart_ = true;
}

// Ends emission only. Particles already born keep moving in Advance until their lifetimes run out.
void ParticleEmitter::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleEmitter::Clear() {
    while (live_ > 0) Kill(live_ - 1);
}

// Works whether or not the emitter is playing. Births beyond the pool's room are dropped: Emit(10)
// with 3 free slots makes 3.
void ParticleEmitter::Emit(int n) {
    if (n <= 0) return;
    const Mat4& world = transform()->localToWorldMatrix();
    for (int i = 0; i < n && live_ < static_cast<int>(pool_.size()); ++i) EmitOne(world);
}

void ParticleEmitter::Kill(int i) {
    Particle& p = pool_[static_cast<size_t>(i)];
    if (SpriteItem* it = Graphics::Sprites().Get(p.item)) it->enabled = false;
    // Keep the living ones packed at the front: the last one takes this slot.
    --live_;
    // Swapping, not copying, keeps each sprite item owned by exactly one slot. With 5 living,
    // Kill(1) exchanges slots 1 and 4 and leaves 4 living.
    if (i != live_) std::swap(pool_[static_cast<size_t>(i)], pool_[static_cast<size_t>(live_)]);
}

// The caller must have checked that a slot is free, as Emit does.
void ParticleEmitter::EmitOne(const Mat4& emitterWorld) {
    Particle& p = pool_[static_cast<size_t>(live_++)];
    // The cone is centred on the direction: direction 90 with coneAngle 30 gives angles from 75 up
    // to 105 degrees.
    const float angle = glm::radians(direction + (Random01() - 0.5f) * coneAngle);
    const float speed = Range(startSpeed);
    Vec2 vel{std::cos(angle) * speed, std::sin(angle) * speed};
    Vec3 pos{0, 0, 0};
    if (shapeRadius > 0) {
        // The square root spreads births evenly over the disc's area; a plain random radius would
        // crowd them at the centre.
        const float r = shapeRadius * std::sqrt(Random01());
        const float a = Random01() * 6.2831853f;
        pos = {std::cos(a) * r, std::sin(a) * r, 0};
    }
    if (simulationSpace == ParticleSpace::World) {
        pos = Vec3(emitterWorld * Vec4(pos, 1));
        // With w = 0 the velocity is turned and scaled by the emitter but not shifted by its
        // position.
        vel = Vec2(emitterWorld * Vec4(vel, 0, 0));
    }
    p.position = pos;
    p.velocity = vel;
    p.rotation = Range(startRotation);
    p.rotationSpeed = Range(rotationSpeed);
    p.size = Range(startSize);
    // The floor keeps the division by lifetime in WriteItem away from zero.
    p.lifetime = std::max(Range(startLifetime), 0.001f);
    p.age = 0;
    p.frame = -1;
    if (SpriteItem* it = Graphics::Sprites().Get(p.item)) {
        // A particle emitted while the emitter is disabled stays hidden until OnEnable.
        it->enabled = shown_;
        it->sortingLayer = layerId_;
        it->sortingOrder = sortingOrder;
        it->space = DrawSpace::World;
    }
    WriteItem(p, emitterWorld);
}

void ParticleEmitter::WriteItem(Particle& p, const Mat4& emitterWorld) {
    SpriteItem* it = Graphics::Sprites().Get(p.item);
    if (!it) return;
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const float size =
        p.size * (sizeOverLifetime.keys().empty() ? 1.0f : sizeOverLifetime.Evaluate(t));
    const float mix = colorOverLifetime.keys().empty() ? t : colorOverLifetime.Evaluate(t);
    it->color = {startColor.r + (endColor.r - startColor.r) * mix,
                 startColor.g + (endColor.g - startColor.g) * mix,
                 startColor.b + (endColor.b - startColor.b) * mix,
                 startColor.a + (endColor.a - startColor.a) * mix};
    if (!look_.empty()) {
        const int n = static_cast<int>(look_.size());
        // With a frame rate the frames loop by age: 4 frames at 10 per second and age 0.65 give 6
        // % 4 = 2. Without one they spread once over the lifetime, and the cap keeps t = 1 on the
        // last frame.
        int f = frameRate > 0 ? static_cast<int>(p.age * frameRate) % n
                              : std::min(static_cast<int>(t * static_cast<float>(n)), n - 1);
        if (f < 0) f = 0;
        if (f != p.frame) {
            p.frame = f;
            it->sprite = look_[static_cast<size_t>(f)];
        }
    } else if (p.frame != -1 || it->sprite) {
        it->sprite = nullptr;
        p.frame = -1;
    }
    float s, c;
    anim::SinCos(glm::radians(p.rotation), s, c);
    s *= size;
    c *= size;
    if (simulationSpace == ParticleSpace::Local) {
        // The emitter's matrix times a flat turn-scale-move, written out: only three of its
        // columns are not the identity's.
        const Mat4& w = emitterWorld;
        it->world[0] = w[0] * c + w[1] * s;
        it->world[1] = w[1] * c - w[0] * s;
        it->world[2] = w[2];
        it->world[3] = w[0] * p.position.x + w[1] * p.position.y + w[2] * p.position.z + w[3];
    } else {
        // World-space particles already hold world positions, so later moves of the emitter do not
        // carry them along.
        it->world[0] = Vec4(c, s, 0, 0);
        it->world[1] = Vec4(-s, c, 0, 0);
        it->world[2] = Vec4(0, 0, 1, 0);
        it->world[3] = Vec4(p.position, 1);
    }
    it->sortingOrder = sortingOrder;
    it->sortingLayer = layerId_;
}

void ParticleEmitter::Advance(float dt) {
    // Written this way round so that NaN is refused along with negative steps.
    if (!(dt >= 0)) return;
    if (layerSeen_ != sortingLayerName) ResolveLook();
    const Mat4& world = transform()->localToWorldMatrix();
    // Emission: bursts whose moment falls in this step, then the rate.
    if (emitting_) {
        // The fraction of a birth is carried over: at rate 25 and dt 0.1, the first step gives 2
        // births and keeps 0.5, the next gives 3.
        rateCarry_ += std::max(rateOverTime, 0.0f) * dt;
        const int births = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(births);
        float from = cycleTime_;
        float to = cycleTime_ + dt;
        const float cycle = duration > 0.001f ? duration : 0.001f;
        // Each pass covers one cycle's share of the step. With duration 1, time 0.9 and dt 0.3, a
        // looping emitter checks bursts after 0.9 up to 1.0, then from 0 to 0.2. The start is
        // excluded except at a cycle's beginning, so no burst fires twice across steps and one at
        // time 0 still fires. The guard bounds the work when a step spans many tiny cycles.
        for (int guard = 0; guard < 16; ++guard) {
            const float end = std::min(to, cycle);
            for (const ParticleBurst& b : bursts)
                if ((b.time > from || (cycleStart_ && b.time == from)) && b.time <= end)
                    Emit(b.count);
            cycleStart_ = false;
            if (to < cycle) break;
            if (!looping) {
                emitting_ = false;
                break;
            }
            // A new cycle starts.
            from = 0;
            to -= cycle;
            cycleStart_ = true;
        }
        cycleTime_ = emitting_ ? std::min(to, cycle) : cycle;
        Emit(births);
    }
    // Particles: age, move, draw.
    const Vec2 g = gravity * dt;
    // Newborns are included, so they age by the whole step at once. After a Kill, i stays put
    // because another particle may now sit in that slot.
    for (int i = 0; i < live_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            Kill(i);
            continue;
        }
        p.velocity += g;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
        p.rotation += p.rotationSpeed * dt;
        WriteItem(p, world);
        ++i;
    }
    // A finished emitter counts as playing until its last particle dies.
    if (!emitting_ && live_ == 0) playing_ = false;
}

}  // namespace vl
