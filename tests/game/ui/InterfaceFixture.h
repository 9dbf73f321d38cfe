#pragma once
// A small level of its own (named like a catalogue level) with the shipped interface scene laid
// over it, as the level session does: the strip, the target info and the interface root from
// content/scenes/Additive-InGame.json, tapped and keyed through the real input state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/l10n/Localization.h"
#include "engine/ui/Widgets.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/InGameInterface.h"
#include "game/ui/TargetInfo.h"
#include "game/ui/TargetsPanel.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

class InterfaceFixture : public TapFixture {
  public:
    struct Target {
        std::string name;
        int listOrder;
        float x, y;
        bool found = false;
    };

  protected:
    void SetUp() override {
        TapFixture::SetUp();
        CanvasHelper::ResetStatics();
        ASSERT_TRUE(world->LoadSceneList());
        vl::UiText::Get().Load(VL_CONTENT_DIR);
        vl::UiText::Get().localization().SetLanguage("en");
        ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
    }
    void TearDown() override {
        vl::UiText::Get().localization().SetLanguage("en");
        ApplicationManager::isLandscape = true;
        CanvasHelper::ResetStatics();
        TapFixture::TearDown();
    }

    // The level with its targets (pre-found ones marked in the save data first), then the
    // interface over it.
    void Play(const std::vector<Target>& targets, const std::string& level = "JungleTutorial") {
        std::string objects = R"(,{"name":"Fade","components":[{"type":"ScreenFade"}]})";
        for (const Target& t : targets)
            objects += Box(t.name, t.x, t.y,
                           R"({"type":"SpriteRenderer","sprite":"art/demo.png#White"},)"
                           R"({"type":"Findable","listOrder":)" +
                               std::to_string(t.listOrder) +
                               R"(,"foundSound":{"name":"Pop","playAny":false}})");
        Load(R"({"objects":[
          {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],
           "components":[{"type":"Camera","orthographicSize":5}]},
          {"name":"Manager","components":[{"type":"InteractionManager"}]},
          {"name":"Sounds","components":[{"type":"SoundResource","mixer":"audio/mixer.json",
             "sounds":[)" +
                 std::string(kSounds) + "]}]}" + objects + "]}",
             level);
        for (const Target& t : targets)
            if (t.found) SaveGame::SetFindableFound(level, t.name, true);
        ASSERT_TRUE(
            world->LoadScene(LevelManager::inGameInterfaceScene, vl::LoadSceneMode::Additive));
        Step(2);  // loaded at the end of the first frame, started in the second
        strip = TargetsPanel::instance.get();
        info = TargetInfo::instance.get();
        ui = InGameInterface::instance.get();
        ASSERT_TRUE(strip && info && ui) << log->Dump();
    }
    // Past the strip's arrival: one frame, 0.1 s, the slide and 0.1 s.
    void Arrive() { Step(70); }

    // The entries of the strip in order, by object name.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        vl::RectTransform* c = strip->previewContainer.get();
        for (int i = 0; c && i < c->childCount(); ++i)
            names.push_back(c->GetChild(i)->gameObject()->name());
        return names;
    }
    vl::RectTransform* Entry(const std::string& name) const {
        vl::RectTransform* c = strip->previewContainer.get();
        for (int i = 0; c && i < c->childCount(); ++i)
            if (c->GetChild(i)->gameObject()->name() == name) return c->GetChild(i);
        return nullptr;
    }
    // Screen centre of an entry as of the last sync.
    vl::Vec2 EntryOnScreen(const std::string& name) const {
        vl::RectTransform* e = Entry(name);
        const vl::Vec4 p = e->screenMatrix() * vl::Vec4(0, 0, 0, 1);
        return {p.x, p.y};
    }
    std::string Shown() { return info->description ? info->description->shownText() : ""; }

    void KeyDown(SDL_Keycode k) { Keys({k}, {}); }

    TargetsPanel* strip = nullptr;
    TargetInfo* info = nullptr;
    InGameInterface* ui = nullptr;
};

}  // namespace game::test
