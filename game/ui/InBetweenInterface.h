#pragma once
// The screen between two scenes when the game has something to say: the request to rate the
// game, or the thanks for completing it with the newsletter sign-up. Its continue button goes
// on to the scene that was asked for before the screen came up.
#include <string>

#include "engine/core/World.h"
#include "game/core/LevelManager.h"

namespace game {

class InBetweenInterface : public vl::Behaviour {
    VL_TYPE(InBetweenInterface, vl::Behaviour)
  public:
    using InBetweenScreen = game::InBetweenScreen;
    // What the next in-between scene shows. The level manager sets it below this layer, so
    // this names the same variable.
    static inline InBetweenScreen& screenToShow = LevelManager::screenToShow;

    vl::Ref<vl::GameObject> rateGamePanel;
    vl::Ref<vl::GameObject> gameCompletedPanel;
    vl::Ref<vl::GameObject> signupAvailablePanel;
    vl::Ref<vl::GameObject> signupUnavailablePanel;
    vl::Ref<vl::GameObject> firstSelectedRate;
    vl::Ref<vl::GameObject> firstSelectedGameCompleted;
    vl::Ref<vl::GameObject> firstSelectedSignupAvailable;
    vl::Ref<vl::GameObject> firstSelectedSignupUnavailable;
    // Filled in at creation from the build's feedback mailbox; the placeholders stay for
    // the next use.
    std::string feedbackURL;
    bool isLoading = false;

    static constexpr const char* feedbackTemplate =
        "?Subject=Feedback%20on%20Vorrelund&Body=%0A%0A--%0AVersion%3A%20[version]%0ALanguage%"
        "3A%20[language]";
    static constexpr const char* subscribePath = "/subscribe";

    static void Reflect(vl::TypeBuilder<InBetweenInterface>& b);
    void Awake() override;

    void Continue();
    void SendFeedback();
    void ShowSignupOptions();
    void OpenWebSubscribe();
    void RateGame();
    void PlaySoundButton();
    void SetSelectedButton(vl::GameObject* go);

    // The feedback template with the version and language filled in, each percent-encoded.
    static std::string FillFeedback(const std::string& templ, std::string_view version,
                                    std::string_view language);
};

}  // namespace game
