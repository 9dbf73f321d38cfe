#pragma once
// A presentation tool: hides every character of the loaded scenes and pops them back in on
// the keypad keys (0 hides all, 1 shows one, 2 and 3 show all at one or four a frame).
#include <vector>

#include "engine/core/Routine.h"
#include "game/audio/Sound.h"
#include "game/scene/Character.h"

namespace game {

class CharacterPopper : public vl::Behaviour {
    VL_TYPE(CharacterPopper, vl::Behaviour)
  public:
    Sound appearSound;
    std::vector<vl::Ref<Character>> shown;
    std::vector<vl::Ref<Character>> hidden;

    static void Reflect(vl::TypeBuilder<CharacterPopper>& b);
    void Start() override;
    void Update() override;

    void HideAll();
    void ShowOne();
    void ShowAllAtSpeed(int amountPerFrame);
    void Show(Character* c);

  private:
    vl::Routine ShowAll(int amountPerFrame);
    // Drops characters destroyed since they were listed.
    static void Prune(std::vector<vl::Ref<Character>>& list);
};

}  // namespace game
