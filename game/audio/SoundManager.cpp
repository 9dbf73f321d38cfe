/*
 * Finds clips by name among the registered sound resources, plays them in the world or the
 * interface, sets the mixer's volumes and filters, and mutes ambient sources far from the camera.
 * Adding or removing a resource rebuilds the clip lists that the look-ups read. A play request
 * first picks a clip and then claims the sound's name, so one name sounds once until LateUpdate
 * clears the claims; LateUpdate also stops world voices whose time is over. Ambient sources sit in
 * a list shared by the class, and Update tests those whose turn it is in the current frame.
 */
#include "game/audio/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/AsciiCase.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "game/core/CameraStatics.h"
#include "game/device/MobileVibrate.h"
#include "game/save/GamePrefs.h"
#include "game/tools/AudioTools.h"
#include "game/tools/FrameTools.h"

namespace game {
namespace {

constexpr std::string_view kPlaceholder = "Placeholder";

bool StartsWithPlaceholder(std::string_view s) {
    return s.size() >= kPlaceholder.size() &&
           vl::EqualsIgnoreCaseAscii(s.substr(0, kPlaceholder.size()), kPlaceholder);
}

// The name behind a placeholder prefix, as a view into the same text.
std::string_view StripPlaceholder(std::string_view s) {
    // A name that is only the prefix, or shorter, leaves an empty view at the end of the text.
    if (s.size() <= kPlaceholder.size()) return s.substr(s.size());
    std::string_view rest = s.substr(kPlaceholder.size());
    // One separator after the prefix is dropped if it isn't a letter: "Placeholder_Door" and
    // "PlaceholderDoor" both give "Door".
    if (vl::AsciiLower(rest.front()) < 'a' || vl::AsciiLower(rest.front()) > 'z')
        rest.remove_prefix(1);
    return rest;
}

// Cuts the trailing digits, so "Step1" and "Step12" both belong to "Step". Digits inside the name
// stay, and a name of digits alone gives an empty group.
std::string_view GroupOf(std::string_view s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] >= '0' && s[end - 1] <= '9') --end;
    return s.substr(0, end);
}

// Zero, negative and non-finite volumes have no usable logarithm, so they become the silence level
// before reaching the mixer.
float SafeDecibel(float linear) {
    if (!std::isfinite(linear) || linear <= 0.0f) return game::AudioTools::kSilenceDecibel;
    return game::AudioTools::LinearToDecibel(linear);
}

}  // namespace

void SoundManager::Reflect(vl::TypeBuilder<SoundManager>& b) {
    b.Field("soundResources", &SoundManager::soundResources)
        .Field("interfaceSource", &SoundManager::interfaceSource);
    // TakeMixer invokes this method by the same string, so the two names must stay alike.
    b.Method("ResetVolume", &SoundManager::ResetVolume);
    // Runs after every other frame update, so the list of names played is cleared last.
    b.Band(vl::UpdateBand::RenderSync);
}

// ---- instance

SoundManager* SoundManager::instance() {
    // Creates the manager on first use and gives null when there is no current world, so callers
    // test the result. Code that must not bring a manager to life reads _instance directly.
    if (SoundManager* m = _instance.get()) return m;
    return Create();
}

bool SoundManager::isActive() {
    return static_cast<bool>(_instance);
}

SoundManager* SoundManager::Create() {
    vl::World* world = vl::World::Current();
    if (!world) return nullptr;
    vl::GameObject* go = world->CreateGameObject("SoundManager");
    SoundManager* m = go->AddComponent<SoundManager>();
    _instance = m;
    vl::AudioSource* source = go->AddComponent<vl::AudioSource>();
    source->priority = 0;
    m->interfaceSource = source;
    // The manager and its interface source outlive scene changes, while the resources of a scene
    // come and go through AddSoundResource and RemoveSoundResource.
    world->DontDestroyOnLoad(go);
    return m;
}

void SoundManager::Awake() {
    // The first manager to wake keeps the place; a later one doesn't replace it.
    if (!_instance) _instance = this;
    soundsPlayedThisFrame_.reserve(kReserved);
    worldSounds_.reserve(kReserved);
}

// ---- names

std::string SoundManager::SoundToGroupName(std::string_view soundName) {
    return std::string(GroupOf(soundName));
}

std::string SoundManager::GetNameWithoutPlaceholder(std::string_view soundName) {
    if (!StartsWithPlaceholder(soundName)) return std::string(soundName);
    return std::string(StripPlaceholder(soundName));
}

// ---- resources

void SoundManager::AddSoundResource(SoundResource* ss) {
    SoundManager* m = instance();
    if (!m || !ss) return;
    m->soundResources.emplace_back(ss);
    m->RebuildLists();
    // The first resource that names a mixer decides it, and those added later leave it as it is.
    if (m->mixer.empty()) m->TakeMixer(*ss);
}

void SoundManager::TakeMixer(const SoundResource& ss) {
    if (ss.mixer.empty()) return;
    mixer = ss.mixer;
    vl::AudioMixer& mx = vl::Audio::Mixer();
    // A mixer nobody loaded yet holds only its root group: give it the resource's asset.
    if (mx.GroupCount() <= 1) {
        vl::World* w = vl::World::Current();
        const std::string file =
            vl::ContentPath(w ? w->contentRoot() : std::string("content"), mixer);
        mx.LoadMixerFile(file);
    }
    // The group numbers are looked up once here, after any load, and kept for each later play. A
    // negative number means the group wasn't found.
    mixerInteractionsGroup = mx.FindGroup("Interactions");
    mixerInterfaceGroup = mx.FindGroup("Interface");
    mixerSpacialAmbientGroup = mx.FindGroup("SpacialAmbient");
    if (vl::AudioSource* src = interfaceSource.get())
        src->outputGroup =
            mixerInterfaceGroup >= 0 ? mx.GroupName(mixerInterfaceGroup) : std::string();
    // Applies the saved volume to the mixer just taken, which SetVolume could not do while the
    // mixer name was empty.
    Invoke("ResetVolume", 0);
}

void SoundManager::RemoveSoundResource(SoundResource* ss) {
    // Reads _instance rather than instance(), so removing a resource during shutdown doesn't
    // create a new manager.
    SoundManager* m = _instance.get();
    if (!m) return;
    auto& list = m->soundResources;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const vl::Ref<SoundResource>& r) { return !r || r.get() == ss; }),
               list.end());
    m->RebuildLists();
}

// Builds both lists from nothing: sounds in resource order for look-ups by full name,
// groupedSounds by name without trailing digits. Call it after each change to soundResources, as
// the clips listed here are held independently of their resource.
void SoundManager::RebuildLists() {
    groupedSounds.clear();
    sounds.clear();
    for (auto& r : soundResources) {
        const SoundResource* res = r.get();
        if (!res) continue;
        sounds.insert(sounds.end(), res->clips.begin(), res->clips.end());
    }
    for (auto& clip : sounds) {
        if (!clip) continue;
        auto group = GroupOf(clip->name);
        auto it = groupedSounds.find(group);
        if (it == groupedSounds.end())
            it = groupedSounds.emplace(std::string(group), std::vector<vl::AudioClipPtr>{}).first;
        it->second.push_back(clip);
    }
}

// ---- look-ups

void SoundManager::DropDestroyedResources() {
    // A destroyed resource reads as none at once but hears of its end only when the frame
    // frees it; its clips must not outlive the destroy call that long.
    for (const auto& r : soundResources)
        if (!r) {
            // Erasing invalidates the loop's iterator, so all dead entries go at once and the
            // function returns straight away.
            std::erase_if(soundResources, [](const vl::Ref<SoundResource>& x) { return !x; });
            RebuildLists();
            return;
        }
}

// Compares whole names without regard to ASCII case, after removing a placeholder prefix. If two
// resources hold the same name, the one added first wins. A miss logs a warning and gives null.
vl::AudioClipPtr SoundManager::GetClip(const Sound& sound) {
    DropDestroyedResources();
    if (sound.name.empty()) {
        vl::Log::Warning("Sound with name '' wasn't found in a sound resource in this scene.",
                         gameObject());
        return nullptr;
    }
    std::string_view name = sound.name;
    if (StartsWithPlaceholder(name)) name = StripPlaceholder(name);
    for (auto& clip : sounds)
        if (clip && vl::EqualsIgnoreCaseAscii(clip->name, name)) return clip;
    vl::Log::Warning(
        "Sound with name '" + sound.name + "' wasn't found in a sound resource in this scene.",
        gameObject());
    return nullptr;
}

vl::AudioClipPtr SoundManager::GetAnyClip(const Sound& sound) {
    DropDestroyedResources();
    // The digits go first, then the prefix: "Placeholder_Step3" becomes "Placeholder_Step" and
    // then "Step", which is the key looked up.
    std::string_view g = GroupOf(sound.name);
    if (StartsWithPlaceholder(g)) g = StripPlaceholder(g);
    auto it = groupedSounds.find(g);
    if (it == groupedSounds.end() || it->second.empty()) {
        vl::Log::Warning("Sound group with name '" + sound.name +
                             "' hasn't been added to the sound resource in this scene.",
                         gameObject());
        return nullptr;
    }
    const auto& group = it->second;
    vl::World* w = vl::World::Current();
    // Without a world there is no random source, so the first clip of the group is used.
    const int i = w ? w->random.Range(0, static_cast<int>(group.size())) : 0;
    return group[static_cast<size_t>(i)];
}

vl::AudioClipPtr SoundManager::ChooseClip(const Sound& sound) {
    return sound.playAny ? GetAnyClip(sound) : GetClip(sound);
}

std::vector<vl::AudioClipPtr> SoundManager::GetAllClips(const Sound& sound) {
    SoundManager* m = instance();
    if (!m) return {};
    // For a single clip the list always has one entry, which is null if the clip wasn't found;
    // callers have to filter it.
    if (!sound.playAny) return {m->GetClip(sound)};
    m->DropDestroyedResources();
    auto it = m->groupedSounds.find(GroupOf(sound.name));
    if (it == m->groupedSounds.end()) {
        vl::Log::Warning("Sounds with a name '" + sound.name +
                             "' haven't been added to the sound resource in this scene.",
                         m->gameObject());
        return {};
    }
    return it->second;
}

// ---- playing

bool SoundManager::ClaimName(std::string_view name) {
    if (PlayedThisFrame(name)) return false;
    // playedCount_ is the number of names in use, not the size of the vector. Old strings stay
    // behind it and are assigned over, which lets their memory be reused from frame to frame.
    if (playedCount_ == soundsPlayedThisFrame_.size()) soundsPlayedThisFrame_.emplace_back();
    soundsPlayedThisFrame_[playedCount_++].assign(name);
    return true;
}

bool SoundManager::PlayedThisFrame(std::string_view name) const {
    for (size_t i = 0; i < playedCount_; ++i)
        if (soundsPlayedThisFrame_[i] == name) return true;
    return false;
}

// The views point into the manager's own strings, so they hold only until those strings are
// overwritten by later claims or the vector grows.
std::vector<std::string_view> SoundManager::SoundsPlayedThisFrame() const {
    return {soundsPlayedThisFrame_.begin(),
            soundsPlayedThisFrame_.begin() + static_cast<long>(playedCount_)};
}

void SoundManager::PlaySound(const Sound& sound, const glm::vec3& position, bool isInteraction) {
    // Sounds that aren't interactions are dropped when outside the visible circle around the
    // camera, measured in the plane. This comes first, so a distant sound costs no look-up and
    // claims no name.
    if (!isInteraction) {
        const float dx = CameraStatics::cameraPosition.x - position.x;
        const float dy = CameraStatics::cameraPosition.y - position.y;
        if (dx * dx + dy * dy > CameraStatics::visibleCircleSqrd) return;
    }
    SoundManager* m = instance();
    if (!m) return;
    vl::AudioClipPtr clip = m->ChooseClip(sound);
    if (!clip) return;
    // Claimed only once a clip is found, so a failed look-up doesn't use up the name. The claim is
    // on the requested name, not the clip, so two variants of one group can't sound together
    // through the same request.
    if (!m->ClaimName(sound.name)) return;

    vl::AudioMixer& mx = vl::Audio::Mixer();
    vl::PlayParams p;
    p.volume = sound.GetVolume();
    p.loop = false;
    p.spatialBlend = 1.0f;
    // The same depth that AmbientSource gives its own position, so distance to a listener at that
    // depth is purely in the plane.
    p.position = {position.x, position.y, -10.0f};
    // A draw of 0 gives 0.95 and a draw of 1 gives 1.05, so repeated sounds differ slightly.
    p.pitch = 0.95f + FrameTools::Random01() * 0.1f;
    const int group = isInteraction ? m->mixerInteractionsGroup : m->mixerSpacialAmbientGroup;
    // A group that wasn't found falls back to group 0.
    p.group = group < 0 ? 0 : group;
    p.priority = isInteraction ? 128 : 130;
    p.minDistance = isInteraction ? 20.0f : 3.0f;
    p.maxDistance = isInteraction ? 500.0f : 10.0f;
    const vl::VoiceHandle voice = mx.Play(clip, p);

    // The sound's life covers the clip at its own pitch, so a slowed clip isn't cut short.
    vl::World* w = vl::World::Current();
    const double now = w ? w->time.time : 0.0;
    // LateUpdate stops the voice at this time. A 1.9 second clip at pitch 0.95 is kept for 2
    // seconds plus the tail.
    m->worldSounds_.push_back(
        {voice, now + clip->length / p.pitch + kWorldSoundTail, isInteraction});
}

vl::AudioClipPtr SoundManager::PlayInterfaceSound(const Sound& sound) {
    SoundManager* m = instance();
    if (!m) return nullptr;
    vl::AudioClipPtr clip = m->ChooseClip(sound);
    if (!clip) return nullptr;
    // A repeat in the same frame neither plays nor vibrates, but the caller still gets the clip,
    // so null means only that no manager or clip was found.
    if (!m->ClaimName(sound.name)) return clip;
    if (vl::AudioSource* src = m->interfaceSource.get()) src->PlayOneShot(clip, 1.0f);
    // Through the vibration layer, so the player's switch and the tablet rule apply.
    if (sound.name == "Error")
        MobileVibrate::Failure();
    else
        MobileVibrate::Tap();
    return clip;
}

// ---- volume and mixer parameters

void SoundManager::SetVolume(float volume) {
    SoundManager* m = _instance.get();
    // Only the mixer gets the multiplied volume; the preference keeps the plain one. With a
    // multiplier of 0.5 and a volume of 0.8, the mixer gets 0.4 in decibels and 0.8 is stored. The
    // preference is written even when no manager exists.
    if (m && !m->mixer.empty())
        vl::Audio::Mixer().SetFloat("masterVolume", SafeDecibel(volumeMultiplier * volume));
    GamePrefs::SetFloat(PrefKeys::MasterVolume, volume);
}

float SoundManager::GetVolume() {
    const float v = GamePrefs::GetFloat(PrefKeys::MasterVolume, 1.0f);
    // A stored value may be anything, so it is brought into 0 to 1, and one that isn't finite
    // counts as full volume.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void SoundManager::SetVolumeMultiplier(float m) {
    volumeMultiplier = m;
    // Sets the stored volume again so the new multiplier takes effect at once.
    SetVolume(GetVolume());
}

void SoundManager::ResetVolume() {
    SetVolume(GetVolume());
}

void SoundManager::SetZoom(float zoom) {
    SoundManager* m = _instance.get();
    if (!m || m->mixer.empty()) return;
    // Clamping would let a NaN through, so it is refused first.
    if (!std::isfinite(zoom)) return;
    zoom = std::clamp(zoom, 0.0f, 1.0f);
    // Zoom 0 gives a linear level of 0.5 and zoom 1 gives 1, which is 0 decibels.
    const float v = game::AudioTools::LinearToDecibel(0.5f + zoom * 0.5f);
    vl::AudioMixer& mx = vl::Audio::Mixer();
    // Falls from 600 at zoom 0 to 10 at zoom 1; the spacial ambient value below goes from 800 to
    // 210. The static ambient volume moves the other way to the level above, from 0 down to -6.
    mx.SetFloat("interactionsCutOff", 600.0f - zoom * 590.0f);
    mx.SetFloat("interactionsVolume", v);
    mx.SetFloat("spacialAmbientCutOff", 800.0f - zoom * 590.0f);
    mx.SetFloat("spacialAmbientVolume", v);
    mx.SetFloat("staticAmbientVolume", zoom * -6.0f);
}

// ---- ambient muting

void SoundManager::RegisterAmbientSource(AmbientMuteSlot* source, bool add) {
    if (!source) return;
    if (add) {
        // The owner is kept as a Ref beside the plain pointer, so Update can tell that the
        // component is gone without touching the slot.
        ambientSources.push_back({source, vl::Ref<vl::Component>(source->MuteOwner())});
        return;
    }
    auto it = std::find_if(ambientSources.begin(), ambientSources.end(),
                           [&](const AmbientEntry& e) { return e.source == source; });
    if (it != ambientSources.end()) ambientSources.erase(it);
}

void SoundManager::CheckDistanceMuteAmbientSource(AmbientMuteSlot& ambs) {
    const glm::vec3 p = ambs.MutePosition();
    const float dx = CameraStatics::cameraPosition.x - p.x;
    const float dy = CameraStatics::cameraPosition.y - p.y;
    // Written as not-less-than, so a source exactly at its limit is muted, and so is one whose
    // distance is NaN.
    ambs.SetDistanceMute(!(dx * dx + dy * dy < ambs.sourceMaxDistanceSqrd));
}

// Gives the index of the first group whose name contains groupName, ignoring ASCII case, or -1
// with an error logged. Several matches are allowed and only noted, so a short name may pick a
// broader group than intended.
int SoundManager::GetMixerGroup(std::string_view groupName) {
    bool haveMixer = false;
    if (SoundManager* m = _instance.get(); m && !m->mixer.empty()) haveMixer = true;
    // The manager may not have taken a mixer yet, so the resources in the world are asked as well.
    if (!haveMixer) {
        if (vl::World* w = vl::World::Current()) {
            for (SoundResource* r : w->FindObjectsOfType<SoundResource>(true))
                if (!r->mixer.empty()) {
                    haveMixer = true;
                    break;
                }
        }
    }
    if (!haveMixer) {
        vl::Log::Error(
            "Couldn't get mixer group because there is no sound resource in the scene with a "
            "reference to the "
            "mixer. Add a SoundResource, and add the output group to this audiosource!");
        return -1;
    }
    const vl::AudioMixer& mx = vl::Audio::Mixer();
    int first = -1;
    int count = 0;
    for (int g = 0; g < mx.GroupCount(); ++g) {
        const std::string& n = mx.GroupName(g);
        bool match = false;
        // Tries each position where groupName still fits: "ambient" matches "SpacialAmbient" at
        // position 7.
        for (size_t i = 0; !match && i + groupName.size() <= n.size(); ++i)
            match = vl::EqualsIgnoreCaseAscii(std::string_view(n).substr(i, groupName.size()),
                                              groupName);
        if (!match) continue;
        if (first < 0) first = g;
        ++count;
    }
    if (count == 0) {
        vl::Log::Error("No groups were found named " + std::string(groupName) + " on the mixer.");
        return -1;
    }
    if (count > 1)
        vl::Log::Info("Multiple groups containing name " + std::string(groupName) +
                      " were found. Picking the first one.");
    return first;
}

// ---- frame

void SoundManager::Update() {
    if (!CameraStatics::controllerExists || ambientSources.empty()) return;
    vl::World* w = vl::World::Current();
    if (!w) return;
    // Matches the check frame each source was given, so a source is tested only in the frames
    // whose remainder equals it.
    const int slot = static_cast<int>(w->time.frameCount % distanceMuteCheckEveryFrame);
    // A source whose component went away drops out of the list instead of being touched.
    for (size_t i = 0; i < ambientSources.size();) {
        const AmbientEntry& e = ambientSources[i];
        if (!e.owner) {
            ambientSources.erase(ambientSources.begin() + static_cast<long>(i));
            // The next entry has moved into this index, so i must not advance.
            continue;
        }
        if (e.source->distanceMuteCheckFrame == slot) CheckDistanceMuteAmbientSource(*e.source);
        ++i;
    }
}

void SoundManager::LateUpdate() {
    // Frees the names for the next frame. The strings themselves are kept for reuse.
    playedCount_ = 0;
    if (worldSounds_.empty()) return;
    vl::World* w = vl::World::Current();
    const double now = w ? w->time.time : 0.0;
    vl::AudioMixer& mx = vl::Audio::Mixer();
    std::erase_if(worldSounds_, [&](const WorldSound& s) {
        if (s.endTime > now) return false;
        // Stops the voice before its record is dropped, since the record holds the handle needed
        // to do it.
        mx.Stop(s.voice);
        return true;
    });
}

VL_REGISTER_TYPE(SoundManager)

}  // namespace game
