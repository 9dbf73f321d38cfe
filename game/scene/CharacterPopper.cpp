/*
 * Moves characters between two lists, hidden and shown, and switches their objects off and on to
 * match. Start hides everything it finds; the keys then bring characters back singly or through a
 * routine spread over frames. The lists hold references that can die at any time, so dead ones are
 * dropped before use.
 */
#include "game/scene/CharacterPopper.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/audio/SoundManager.h"
#include "game/core/KeyInput.h"
#include "game/tools/FrameTools.h"
#include "game/tools/ListTools.h"

namespace game {

void CharacterPopper::Reflect(vl::TypeBuilder<CharacterPopper>& b) {
    b.Field("appearSound", &CharacterPopper::appearSound);
    b.Method("HideAll", &CharacterPopper::HideAll)
        .Method("ShowOne", &CharacterPopper::ShowOne)
        .Method("ShowAllAtSpeed", &CharacterPopper::ShowAllAtSpeed)
        .Method("Show", &CharacterPopper::Show);
}

void CharacterPopper::Start() {
    vl::World* w = vl::World::Current();
    if (!w) return;
    for (Character* c : w->FindObjectsOfType<Character>(true)) {
        hidden.emplace_back(c);
        // Switched off only after being listed, as hidden is the list from which characters are
        // brought back.
        c->gameObject()->SetActive(false);
    }
}

void CharacterPopper::Update() {
    // Each key in this order; several may act in the same frame.
    if (KeyInput::GetKeyDown(SDLK_KP_0)) HideAll();
    if (KeyInput::GetKeyDown(SDLK_KP_1)) ShowOne();
    if (KeyInput::GetKeyDown(SDLK_KP_2)) ShowAllAtSpeed(1);
    if (KeyInput::GetKeyDown(SDLK_KP_3)) ShowAllAtSpeed(4);
}

void CharacterPopper::Prune(std::vector<vl::Ref<Character>>& list) {
    std::erase_if(list, [](const vl::Ref<Character>& c) { return !c; });
}

void CharacterPopper::HideAll() {
    // Comes first, since a ShowAll still under way would bring back the characters hidden here.
    StopAllRoutines();
    Prune(shown);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        hidden.push_back(*it);
        (*it)->gameObject()->SetActive(false);
    }
    shown.clear();
}

void CharacterPopper::ShowOne() {
    Prune(hidden);
    ListTools::Shuffle(hidden);
    if (hidden.empty()) return;
    // Copied before the erase, which would otherwise destroy the reference in use.
    vl::Ref<Character> c = hidden.front();
    hidden.erase(hidden.begin());
    shown.push_back(c);
    Show(c.get());
}

void CharacterPopper::ShowAllAtSpeed(int amountPerFrame) {
    Prune(hidden);
    ListTools::Shuffle(hidden);
    // Stopping the earlier routine keeps two from running at once, which would add their speeds
    // together.
    StopAllRoutines();
    StartRoutine(ShowAll(amountPerFrame));
}

vl::Routine CharacterPopper::ShowAll(int amountPerFrame) {
    // At least one a frame, whatever was asked for: the list must empty.
    const int n = std::max(1, amountPerFrame);
    // The list is tested again after each wait because ShowOne may have emptied it meanwhile. With
    // ten hidden and n = 4 the batches are 4, 4 and 2.
    while (!hidden.empty()) {
        for (int i = 0; i < n && !hidden.empty(); ++i) {
            vl::Ref<Character> c = hidden.back();
            hidden.pop_back();
            // A character can be destroyed between frames, after the pruning; it still uses up one
            // of the n turns.
            if (!c) continue;
            shown.push_back(c);
            Show(c.get());
        }
        co_await vl::WaitSeconds{FrameTools::DeltaTime()};
    }
}

void CharacterPopper::Show(Character* c) {
    if (!c) return;
    c->gameObject()->SetActive(true);
    // Activation comes first; this call then restarts the current animation at a random point,
    // also for a figure that had been stilled.
    c->PlayAnimation(c->currentAnimation, -1.0f);
    if (!appearSound.name.empty()) SoundManager::PlayInterfaceSound(appearSound);
}

VL_REGISTER_TYPE(CharacterPopper)

}  // namespace game
