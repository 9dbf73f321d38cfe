// The interface scale, the safe area and the screen-change announcements of the canvas
// helpers, and the sliding panels that hide behind the safe area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"
#include "game/core/InterfaceScreen.h"
#include "game/ui/AnimatableInterfacePanel.h"
#include "game/ui/InterfaceMessage.h"
#include "tests/game/ui/UiFixture.h"

namespace game::test {
namespace {

class CanvasHelperTest : public UiFixture {
  protected:
    // A canvas with a scaler, a helper and a "SafeArea" child holding a panel.
    void OpenCanvas(const std::string& panel = "") {
        Load(R"({"objects":[
          {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"}]},
          {"name":"UI","components":[{"type":"RectTransform"},{"type":"Canvas"},
            {"type":"CanvasScaler"},{"type":"CanvasHelper"}],"children":[
            {"name":"SafeArea","components":[{"type":"RectTransform","anchorMin":[0,0],
              "anchorMax":[1,1],"sizeDelta":[0,0]}],"children":[)" +
             panel + R"(]}]}]})");
        Frame();
    }
    static void Screen(int w, int h, float dpi, vl::ScreenRect safe) {
        vl::Screen::SetSize(w, h);
        vl::Input::State().SetScreenSize(w, h);
        vl::Screen::SetDpi(dpi);
        vl::Screen::SetSafeArea(safe);
    }
};

// The interface scale from the player's choice, else from the device's size and kind.
TEST_F(CanvasHelperTest, ReferenceResolutionFollowsThePreferenceElseTheDevice) {
    struct Case {
        const char* what;
        vl::PlatformFamily family;
        float diagonalInches;
        int preference;  // -1: unset
        float expected;
    } cases[] = {
        {"11-inch desktop", vl::PlatformFamily::LinuxDesktop, 11, -1, 3072},
        {"14-inch desktop", vl::PlatformFamily::LinuxDesktop, 14, -1, 4096},
        {"6-inch phone", vl::PlatformFamily::Android, 6, -1, 2048},
        {"10-inch tablet", vl::PlatformFamily::Android, 10, -1, 3072},
        {"15-inch tablet (mobile never 4096)", vl::PlatformFamily::Android, 15, -1, 3072},
        {"7-inch desktop", vl::PlatformFamily::LinuxDesktop, 7, -1, 2048},
        {"8 inches exactly", vl::PlatformFamily::Android, 8, -1, 2048},
        {"16 inches", vl::PlatformFamily::LinuxDesktop, 16, -1, 4096},
        {"handheld", vl::PlatformFamily::Handheld, 6, -1, 3072},
        {"choice 0", vl::PlatformFamily::Android, 6, 0, 4096},
        {"choice 1", vl::PlatformFamily::LinuxDesktop, 20, 1, 3072},
        {"choice 2", vl::PlatformFamily::LinuxDesktop, 20, 2, 2048},
        {"stray choice 7", vl::PlatformFamily::LinuxDesktop, 20, 7, 2048},
    };
    for (const Case& c : cases) {
        vl::Platform::SetOverride(c.family);
        // 1600 x 1200 pixels: 2000 pixels across the diagonal.
        vl::Screen::SetSize(1600, 1200);
        vl::Screen::SetDpi(2000.0f / c.diagonalInches);
        if (c.preference < 0)
            GamePrefs::DeleteKey(PrefKeys::WantedInterfaceSize);
        else
            GamePrefs::SetInt(PrefKeys::WantedInterfaceSize, c.preference);
        EXPECT_EQ(CanvasHelper::DetermineReferenceResolution(), vl::Vec2(c.expected, c.expected))
            << c.what;
    }
}

TEST_F(CanvasHelperTest, ToggleStepsThroughTheThreeSizesAndEveryCanvasFollows) {
    Screen(1920, 1080, 96, {0, 0, 1920, 1080});
    OpenCanvas();
    auto* scaler = Get<vl::CanvasScaler>("UI");
    EXPECT_EQ(scaler->referenceSize(), CanvasHelper::wantedReferenceResolution.x);
    const float expected[] = {4096, 3072, 2048, 4096};
    const int stored[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        CanvasHelper::ToggleBetweenReferenceResolutions();
        EXPECT_EQ(GamePrefs::GetInt(PrefKeys::WantedInterfaceSize, -1), stored[i]);
        EXPECT_EQ(CanvasHelper::GetReferenceResolution().x, expected[i]);
        EXPECT_EQ(scaler->referenceSize(), expected[i]);
    }
    // Canvas units: the longer side spans the reference size.
    EXPECT_EQ(CanvasHelper::CanvasSize(), vl::Vec2(4096, 4096.0f * 1080 / 1920));
}

// A landscape phone with a 132-pixel notch on the left: the safe-area child keeps clear of
// it, the gap reads in canvas units on that side only, and a panel hiding on the left is
// pushed out by it.
TEST_F(CanvasHelperTest, NotchGapKeepsTheSafeAreaChildClearAndPushesAHiddenPanelOut) {
    vl::Platform::SetOverride(vl::PlatformFamily::Android);
    Screen(2400, 1080, 400, {132, 0, 2268, 1080});
    OpenCanvas(R"({"name":"Panel","components":[{"type":"RectTransform"},
      {"type":"AnimatableInterfacePanel","positionAtZero":[-400,0],"positionAtOne":[100,0],
       "safeAreaCompensation":"Left"}]})");
    auto* safe = Get<vl::RectTransform>("UI/SafeArea");
    EXPECT_NEAR(safe->anchorMin().x, 132.0f / 2400, 1e-6);
    EXPECT_EQ(safe->anchorMin().y, 0.0f);
    EXPECT_EQ(safe->anchorMax(), vl::Vec2(1, 1));

    const float canvasHeight = CanvasHelper::CanvasSize().y;  // 1080 / (2400 / 2048)
    EXPECT_NEAR(canvasHeight, 921.6f, 1e-3);
    const float gap = 132.0f / 1080 * canvasHeight;
    EXPECT_NEAR(CanvasHelper::GetSafeAreaGap({-1, 0}), gap, 1e-3);
    for (vl::Vec2 side : {vl::Vec2(1, 0), vl::Vec2(0, 1), vl::Vec2(0, -1), vl::Vec2(1, 1)})
        EXPECT_EQ(CanvasHelper::GetSafeAreaGap(side), 0.0f);
    EXPECT_NEAR(CanvasHelper::SafeAreaSize().x, CanvasHelper::CanvasSize().x - gap, 1e-2);

    auto* panel = Get<AnimatableInterfacePanel>("UI/SafeArea/Panel");
    EXPECT_NEAR(panel->compensatedPositionAtZero.x, -400 - gap, 1e-3);
    EXPECT_NEAR(Get<vl::RectTransform>("UI/SafeArea/Panel")->anchoredPosition().x, -400 - gap,
                1e-3);

    // A screen without insets has no gap anywhere; the panel's hidden place follows when asked.
    vl::Screen::ClearSafeArea();
    Frame();
    EXPECT_EQ(safe->anchorMin(), vl::Vec2(0, 0));
    for (vl::Vec2 side : {vl::Vec2(-1, 0), vl::Vec2(1, 0), vl::Vec2(0, 1), vl::Vec2(0, -1)})
        EXPECT_EQ(CanvasHelper::GetSafeAreaGap(side), 0.0f);
    panel->RecalculatePosition();
    EXPECT_EQ(panel->compensatedPositionAtZero, vl::Vec2(-400, 0));
}

// Turning the phone: one announcement however many canvases there are, and the landscape
// flag; a desktop window announces a new size with the interface scale chosen again before
// anyone hears of it. The first active helper watches.
TEST_F(CanvasHelperTest, ScreenChangesAreAnnouncedOnceByTheFirstActiveHelper) {
    vl::Platform::SetOverride(vl::PlatformFamily::Android);
    Screen(1080, 2400, 400, {0, 0, 1080, 2400});
    OpenCanvas();
    vl::GameObject* second = world->CreateGameObject("Second");
    second->AddComponent<vl::RectTransform>();
    second->AddComponent<vl::Canvas>();
    second->AddComponent<vl::CanvasScaler>();
    second->AddComponent<CanvasHelper>();
    ASSERT_EQ(CanvasHelper::helpers.size(), 2u);
    std::vector<float> heard;
    vl::Subscription sub = CanvasHelper::OnResolutionOrOrientationChanged.Subscribe(
        [&] { heard.push_back(CanvasHelper::wantedReferenceResolution.x); });
    Frame();
    EXPECT_TRUE(heard.empty());

    ApplicationManager::isLandscape = false;
    Screen(2400, 1080, 400, {0, 0, 2400, 1080});
    Frame();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_TRUE(ApplicationManager::isLandscape);
    Frame();
    EXPECT_EQ(heard.size(), 1u);

    vl::Platform::SetOverride(vl::PlatformFamily::LinuxDesktop);
    GamePrefs::SetInt(PrefKeys::WantedInterfaceSize, 1);
    Screen(800, 1280, 96, {0, 0, 800, 1280});
    Frame();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], 3072);
    EXPECT_FALSE(ApplicationManager::isLandscape);
    EXPECT_EQ(second->GetComponent<vl::CanvasScaler>()->referenceSize(), 3072);

    // The first helper hidden, the next one watches; and so when it is gone.
    Find("UI")->SetActive(false);
    Screen(1280, 720, 96, {0, 0, 1280, 720});
    Frame();
    EXPECT_EQ(heard.size(), 3u);
    world->Destroy(Find("UI"));
    Frame();
    Screen(1920, 1080, 96, {0, 0, 1920, 1080});
    Frame();
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(CanvasHelperTest, CanvasesWithoutACameraGetTheWantedOneAndLaterCanvasesToo) {
    OpenCanvas();
    auto* canvas = Get<vl::Canvas>("UI");
    auto* cam = Get<vl::Camera>("Cam");
    EXPECT_FALSE(canvas->worldCamera);
    CanvasHelper::SetAllCanvasCamera(cam);
    EXPECT_EQ(canvas->worldCamera.get(), cam);

    vl::GameObject* other = world->CreateGameObject("OtherCam");
    auto* own = other->AddComponent<vl::Camera>();
    vl::GameObject* later = world->CreateGameObject("Later");
    later->AddComponent<vl::RectTransform>();
    later->AddComponent<vl::Canvas>()->worldCamera = own;
    later->AddComponent<CanvasHelper>();
    vl::GameObject* latest = world->CreateGameObject("Latest");
    latest->AddComponent<vl::RectTransform>();
    latest->AddComponent<vl::Canvas>();
    latest->AddComponent<CanvasHelper>();
    EXPECT_EQ(later->GetComponent<vl::Canvas>()->worldCamera.get(), own) << "keeps its own";
    EXPECT_EQ(latest->GetComponent<vl::Canvas>()->worldCamera.get(), cam);
}

// A panel slides along its curves; a move out started halfway in goes back from where the
// panel is, along the out curve, and only the arrival at the end reached is reported.
TEST_F(CanvasHelperTest, PanelSlidesAndReversesFromWhereItIs) {
    Screen(1280, 720, 96, {0, 0, 1280, 720});
    OpenCanvas(R"({"name":"Panel","components":[{"type":"RectTransform"},
      {"type":"AnimatableInterfacePanel","positionAtZero":[0,-300],"positionAtOne":[0,100],
       "animationDuration":0.5,"curveIn":{"linear":[0,0,1,1]},
       "curveOut":{"keys":[[0,0],[1,1]]}}]})");
    auto* panel = Get<AnimatableInterfacePanel>("UI/SafeArea/Panel");
    auto* rect = Get<vl::RectTransform>("UI/SafeArea/Panel");
    int atOne = 0, atZero = 0, startsIn = 0;
    panel->onPositionAtOne.AddListener([&] { ++atOne; });
    panel->onPositionAtZero.AddListener([&] { ++atZero; });
    panel->onStartAnimatingToOne.AddListener([&] { ++startsIn; });
    EXPECT_EQ(rect->anchoredPosition(), vl::Vec2(0, -300));

    panel->AnimateIn();
    EXPECT_EQ(startsIn, 1);
    Frame({}, 0.25);
    EXPECT_NEAR(panel->currentAnimatablePosition(), 0.5f, 1e-6);
    EXPECT_NEAR(rect->anchoredPosition().y, -100, 1e-3);  // linear: halfway
    panel->AnimateOut();
    Frame({}, 0.05);
    const float back = panel->currentAnimatablePosition();
    EXPECT_NEAR(back, 0.4f, 1e-5);
    // The out curve here is a smooth one: position at its own value for p, no jump back to
    // the start of a move.
    EXPECT_NEAR(rect->anchoredPosition().y, -300 + 400 * panel->curveOut.Evaluate(back), 1e-3);
    Frame({}, 0.25);
    EXPECT_EQ(panel->currentAnimatablePosition(), 0.0f);
    EXPECT_EQ(rect->anchoredPosition(), vl::Vec2(0, -300));
    EXPECT_EQ(atZero, 1);
    EXPECT_EQ(atOne, 0);
    EXPECT_FALSE(panel->isAnimating);

    panel->AnimateIn();
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_TRUE(panel->isAtOne());
    EXPECT_EQ(rect->anchoredPosition(), vl::Vec2(0, 100));
    EXPECT_EQ(atOne, 1);
}

TEST_F(CanvasHelperTest, MessagePanelShowsBothTextsAndTheFixedTextShowsItsRawText) {
    Load(R"({"objects":[{"name":"UI","components":[{"type":"RectTransform"},{"type":"Canvas"}],
      "children":[
        {"id":1,"name":"Panel","active":false,"components":[{"type":"RectTransform"}],"children":[
          {"id":2,"name":"Message","components":[{"type":"RectTransform"},{"type":"Text"}]},
          {"id":3,"name":"Button","components":[{"type":"RectTransform"},{"type":"Text"}]}]},
        {"id":4,"name":"Arabic","components":[{"type":"RectTransform"},{"type":"Text"},
          {"type":"ArabicFixForText","rawText":"مرحبا","text":{"ref":4}}]},
        {"name":"Messages","components":[{"type":"InterfaceMessage","messagePanel":{"ref":1},
          "messageText":{"ref":2},"buttonText":{"ref":3}}]}]}]})");
    ASSERT_NE(InterfaceMessage::instance.get(), nullptr);
    InterfaceMessage::instance->ShowMessage("Saved.", "OK");
    EXPECT_TRUE(Find("UI/Panel")->activeSelf());
    EXPECT_EQ(Get<vl::Text>("UI/Panel/Message")->text(), "Saved.");
    EXPECT_EQ(Get<vl::Text>("UI/Panel/Button")->text(), "OK");
    InterfaceMessage::instance->HideMessage();
    EXPECT_FALSE(Find("UI/Panel")->activeSelf());
    EXPECT_EQ(Get<vl::Text>("UI/Arabic")->text(), "مرحبا");
}

}  // namespace
}  // namespace game::test
