#pragma once
// One level of the level selection: the button is named exactly like the level scene it
// stands for. Before its first frame it works out the level's state from the save data (and
// repairs an unlock the data lacks), then shows a state dot, or a label for a level that is
// new since the last version played or for a level of a coming update. A tap plays the level,
// or says it is still locked, or offers the newsletter for levels still to come.
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/audio/SoundPlayers.h"

namespace game {

class LevelSelectionButton : public vl::Behaviour {
    VL_TYPE(LevelSelectionButton, vl::Behaviour)
  public:
    // What the button shows.
    enum class State { Future, New, Locked, Available, InProgress, Done };
    struct Evaluation {
        State state = State::Locked;
        bool unlocked = false;
        // Open only because the build opens every level: the dot is tinted grey.
        bool greyDot = false;
    };

    vl::Ref<vl::RectTransform> parentThemeRect;
    bool futureArea = false;
    float newInVersion = 1;
    vl::Ref<vl::Image> dot;
    vl::Ref<PlaySound> sound;
    bool levelUnlocked = false;
    vl::Ref<vl::Button> button;

    static constexpr const char* termFuture = "Interface/Future";
    static constexpr const char* termNew = "Interface/New";

    // The state rules for the level named `level`. Repairs a missing unlock in the save data
    // (with an information line) when the neighbouring levels show it should be open.
    static Evaluation Evaluate(std::string_view level, bool futureArea, float newInVersion,
                               float lastPlayedVersion, const vl::GameObject* context = nullptr);

    static void Reflect(vl::TypeBuilder<LevelSelectionButton>& b);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The button's click action.
    void Play();
    // The selection moved onto this button.
    void OnSelect();
    // Highlight sprites for the input type in use.
    void UpdateHighlight();

    State state() const { return evaluation_.state; }
    bool greyDot() const { return evaluation_.greyDot; }
    // The label shown instead of the dot, or none.
    vl::GameObject* label() const { return label_.get(); }
    std::string level() const;

  private:
    void ShowLabel(const char* term);
    void ShowDot(const std::string& sprite);
    Evaluation evaluation_;
    vl::Ref<vl::GameObject> label_;
    int inputTypeListener_ = 0;
};

}  // namespace game
