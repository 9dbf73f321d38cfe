// The targets strip and the target info over a level: entries in list order, the arrival on
// the first target still to find with its hint, found marks, the strip at each screen edge,
// language changes and right-to-left hints, and closing the info with a press into the level.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "game/camera/CameraControls.h"
#include "game/save/GamePrefs.h"
#include "tests/game/ui/InterfaceFixture.h"

namespace game::test {
namespace {

using TargetsStrip = InterfaceFixture;

// Each row holds a name, a list order and a level position x, y. The found flag keeps its default,
// so a test that needs progress edits a copy. List order equals creation order here, and the rows
// at y 2 and y -1 leave the space above them free for a press that hits no target.
inline const std::vector<InterfaceFixture::Target> kEight = {
    {"Parrot", 0, -4, 2}, {"Monkey", 1, -2, 2}, {"Toucan", 2, 0, 2},  {"Owl", 3, 2, 2},
    {"Snake", 4, 4, 2},   {"Frog", 5, -4, -1},  {"Beetle", 6, 0, -1}, {"Lily", 7, 4, -1}};

TEST_F(TargetsStrip, ListsTargetsByListOrderBetweenOptionsAndProgress) {
    // Created in the order 5, 1, 5, 2: equal orders keep their creation order.
    Play({{"A", 5, -4, 0}, {"B", 1, -1, 0}, {"C", 5, 2, 0}, {"D", 2, 4, 0}});
    // Sorted by order this gives B (1), D (2), then A before C, which share order 5 and were
    // created in that sequence. The two fixed entries enclose them.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Options", "B", "D", "A", "C", "LevelProgress"}))
        << Findable::RegisteredCount() << log->Dump();
    TargetPreview* a = Entry("A")->GetComponent<TargetPreview>();
    ASSERT_NE(a, nullptr);
    // The link runs both ways: the entry points at its level target, and that target points back
    // at the same entry.
    EXPECT_EQ(a->connectedFindable->ObjectName(), "A");
    EXPECT_EQ(a->connectedFindable->interfacePreview.get(), a);
    ASSERT_TRUE(a->interfaceCopy);
    EXPECT_EQ(a->interfaceCopy->name(), "AInterface");
    // The copy can never be found: only the four level targets are registered.
    EXPECT_EQ(Findable::RegisteredCount(), 4);
}

TEST_F(TargetsStrip, ArrivesOnTheFirstUnfoundTargetAndOpensItsHint) {
    std::vector<Target> t = kEight;
    t[0].found = t[1].found = t[3].found = true;  // 3 of 8, the first gap is Toucan
    Play(t);
    // This is read before Arrive, because the info must refuse to open until the strip has
    // finished its arrival.
    EXPECT_FALSE(info->IsClosedAndCanBeOpened());  // still arriving
    EXPECT_TRUE(Entry("Monkey")->GetComponent<TargetPreview>()->foundImage->activeSelf());
    EXPECT_FALSE(Entry("Toucan")->GetComponent<TargetPreview>()->foundImage->activeSelf());
    Arrive();
    EXPECT_TRUE(strip->allowTargetInfoToBeOpened);
    // The stop is the first gap, index 2. Going by the number of found targets, 3, would land on
    // Owl, which is already found.
    EXPECT_EQ(strip->scroller->GetRectClosestToCenter(), Entry("Toucan"));
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::Target);
    EXPECT_EQ(info->connectedFindable->ObjectName(), "Toucan");
    EXPECT_EQ(Shown(), "A bird with a big <b>orange beak</b> in the <b>tree</b> above the river");
}

TEST_F(TargetsStrip, WithEveryTargetFoundArrivesOnTheLastTargetWithoutAHint) {
    std::vector<Target> t = kEight;
    // With no gap left to stop at, the arrival falls to the end of the list, which is Lily with
    // order 7.
    for (Target& x : t) x.found = true;
    Play(t);
    Arrive();
    EXPECT_EQ(strip->scroller->GetRectClosestToCenter(), Entry("Lily"));
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::None);
    EXPECT_TRUE(info->IsClosedAndCanBeOpened());
}

TEST_F(TargetsStrip, AFindMarksTheEntryAndScrollsToIt) {
    Play(kEight);
    Arrive();
    // Nothing is found yet, so the strip rests on Parrot, at the far end from Lily. The later
    // match on Lily therefore proves a real scroll.
    EXPECT_EQ(strip->scroller->GetRectClosestToCenter(), Entry("Parrot"));
    TargetPreview* lily = Entry("Lily")->GetComponent<TargetPreview>();
    ASSERT_FALSE(lily->foundImage->activeSelf());
    Tap(4, -1);  // Lily
    // The scroll finishes well before the found mark appears: 30 frames are enough to centre Lily,
    // while the mark needs part of the 120 that follow.
    Step(30);
    EXPECT_EQ(strip->scroller->GetRectClosestToCenter(), Entry("Lily"));
    EXPECT_FALSE(lily->foundImage->activeSelf());  // it ticks in with the circle's check mark
    Step(120);
    EXPECT_TRUE(lily->foundImage->activeSelf());
    // A found target tapped again scrolls back to its entry.
    strip->scroller->SetTo(Entry("Parrot"));
    Tap(4, -1);
    Step(30);
    EXPECT_EQ(strip->scroller->GetRectClosestToCenter(), Entry("Lily"));
}

TEST_F(TargetsStrip, AFindableWithoutAnEntryIsReported) {
    Play(kEight);
    // This object is made after Play has built the strip, so no entry belongs to it. FindTarget is
    // then called directly instead of through a tap.
    vl::GameObject* stray = world->CreateGameObject("Stray");
    Findable* f = stray->AddComponent<Findable>();
    strip->FindTarget(*f);
    EXPECT_TRUE(log->Contains(TargetsPanel::notAddedWarning));
}

TEST_F(TargetsStrip, WantedEdgeFollowsThePreferenceAndThePhonesOrientation) {
    struct Case {
        vl::PlatformFamily platform;
        bool landscape;
        int stored;
        TargetsPanel::PanelPosition wanted;
    };
    using P = TargetsPanel::PanelPosition;
    // The diagonal is sqrt(1280 * 1280 + 720 * 720), about 1469 pixels. Divided by 400 dpi that is
    // 3.7 inches, and by 150 dpi 9.8, so changing the density alone turns the phone into a tablet
    // further down.
    vl::Screen::SetDpi(400);  // a 1280 x 720 screen of 3.7 inches: a phone
    // On the desktop the stored values 0, 1 and 2 mean bottom, left and right. A phone held
    // upright uses the bottom whatever is stored. In landscape a stored 0 becomes right, while 1
    // stays left.
    const Case cases[] = {
        {vl::PlatformFamily::LinuxDesktop, true, 0, P::Bottom},
        {vl::PlatformFamily::LinuxDesktop, true, 1, P::Left},
        {vl::PlatformFamily::LinuxDesktop, false, 2, P::Right},
        {vl::PlatformFamily::Android, true, 0, P::Right},
        {vl::PlatformFamily::Android, true, 1, P::Left},
        {vl::PlatformFamily::Android, false, 1, P::Bottom},
        {vl::PlatformFamily::IOS, false, 2, P::Bottom},
        {vl::PlatformFamily::IOS, false, 0, P::Bottom},
    };
    for (const Case& c : cases) {
        // The override ends with each pass of the loop, so no row inherits the platform of the one
        // before.
        vl::ScopedPlatformOverride platform(c.platform);
        ApplicationManager::isLandscape = c.landscape;
        GamePrefs::SetInt(PrefKeys::TargetsPanelPosition, c.stored);
        EXPECT_EQ(TargetsPanel::GetWantedPanelPosition(), c.wanted)
            << vl::Platform::DisplayName(c.platform) << " stored " << c.stored;
    }
    // A tablet keeps the stored edge in both orientations.
    vl::Screen::SetDpi(150);  // 9.8 inches
    vl::ScopedPlatformOverride tablet(vl::PlatformFamily::Android);
    for (const bool landscape : {true, false}) {
        ApplicationManager::isLandscape = landscape;
        // The landscape phone above turned a stored 0 into right; the tablet must leave it at the
        // bottom.
        GamePrefs::SetInt(PrefKeys::TargetsPanelPosition, 0);
        EXPECT_EQ(TargetsPanel::GetWantedPanelPosition(), P::Bottom);
        GamePrefs::SetInt(PrefKeys::TargetsPanelPosition, 2);
        EXPECT_EQ(TargetsPanel::GetWantedPanelPosition(), P::Right);
    }
    ApplicationManager::isLandscape = true;
    // A fresh install has no key: the first call makes it, at the bottom.
    GamePrefs::DeleteKey(PrefKeys::TargetsPanelPosition);
    // The tablet override still holds here, so the new value 0 reads as bottom. A landscape phone
    // would report right for the same value.
    EXPECT_EQ(TargetsPanel::GetWantedPanelPosition(), P::Bottom);
    EXPECT_TRUE(GamePrefs::HasKey(PrefKeys::TargetsPanelPosition));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::TargetsPanelPosition, -1), 0);
}

TEST_F(TargetsStrip, LaysTheStripAndTheInfoOutAlongEachEdge) {
    Play(kEight);
    Arrive();
    using P = TargetsPanel::PanelPosition;
    struct Case {
        P edge;
        vl::Vec2 anchorMin, anchorMax, infoPivot;
        bool horizontal;
        float optionsMinWidth;
    };
    // The anchors stretch the strip along its edge: for Left both x anchors are 0 while y runs
    // from 0 to 1. The info's pivot sits at the middle of that same side. Going from Right to
    // Bottom also changes the scroll axis within the loop.
    const Case cases[] = {
        {P::Left, {0, 0}, {0, 1}, {0, 0.5f}, false, 150},
        {P::Right, {1, 0}, {1, 1}, {1, 0.5f}, false, 150},
        {P::Bottom, {0, 0}, {1, 0}, {0.5f, 0}, true, 250},
    };
    for (const Case& c : cases) {
        // Snake centred before the move stays centred after it.
        strip->scroller->SetTo(Entry("Snake"));
        strip->PositionTargetsPanel(c.edge);
        // The checks below read laid-out positions, so the new arrangement gets two frames to take
        // effect first.
        Step(2);
        SCOPED_TRACE(static_cast<int>(c.edge));
        auto* rt = strip->GetComponent<vl::RectTransform>();
        EXPECT_EQ(rt->anchorMin(), c.anchorMin);
        EXPECT_EQ(rt->anchorMax(), c.anchorMax);
        EXPECT_EQ(strip->scroller->scrollHorizontally, c.horizontal);
        vl::GameObject* content = strip->previewContainer->gameObject();
        // Exactly one layout group may exist. After a change of axis the group for the old axis
        // must be gone, or two groups would compete over the same entries.
        EXPECT_EQ(content->GetComponent<vl::HorizontalLayoutGroup>() != nullptr, c.horizontal);
        EXPECT_EQ(content->GetComponent<vl::VerticalLayoutGroup>() != nullptr, !c.horizontal);
        EXPECT_EQ(Entry("Options")->GetComponent<vl::LayoutElement>()->minWidth, c.optionsMinWidth);
        EXPECT_EQ(info->GetComponent<vl::RectTransform>()->pivot(), c.infoPivot);
        EXPECT_EQ(strip->scroller->GetRectClosestToCenter(), Entry("Snake"));
        // The entries run along the edge: Snake's neighbours lie beside it on the strip's axis.
        const vl::Vec2 snake = EntryOnScreen("Snake"), owl = EntryOnScreen("Owl");
        if (c.horizontal) {
            // Owl has order 3 and Snake order 4, so in a horizontal strip Owl lies to the left at
            // the same height.
            EXPECT_LT(owl.x, snake.x - 10);
            EXPECT_NEAR(owl.y, snake.y, 1);
            EXPECT_GT(snake.y, 600);  // at the bottom of the 720-pixel screen
        } else {
            EXPECT_NEAR(owl.x, snake.x, 1);
            // Only the distance is checked, which leaves open whether the list runs up or down the
            // screen.
            EXPECT_GT(std::abs(owl.y - snake.y), 10);
            // 640 is half of the 1280-pixel width: a strip on the left must place Snake below it,
            // and one on the right must not.
            EXPECT_EQ(snake.x < 640, c.edge == P::Left);
        }
    }
}

TEST_F(TargetsStrip, LanguageChangeReopensTheSameHintInTheNewLanguage) {
    Play(kEight);
    Arrive();
    ASSERT_EQ(info->connectedFindable->ObjectName(), "Parrot");
    // The English text is kept to prove that the hint changes. The comparison with the expected
    // text alone could also hold if the language switch had no effect on either side.
    const std::string english = Shown();
    vl::UiText::Get().localization().SetLanguage("de");
    Step();
    EXPECT_EQ(info->connectedFindable->ObjectName(), "Parrot");
    EXPECT_NE(Shown(), english);
    // The expected text is looked up at run time, so rewording the German hint does not break this
    // test.
    EXPECT_EQ(Shown(), TargetInfo::EmphasisMarkup(vl::UiText::Get().localization().Get(
                                                      "Targets/jungletutorial-parrot-description"),
                                                  "Deutsch", "de", false, "Parrot"));
}

TEST_F(TargetsStrip, ArabicKeepsTheStripOrderAndEmphasisesTheHint) {
    // The language is set before Play, so the strip is built in Arabic from the start, unlike the
    // switch on a running strip in the test above.
    vl::UiText::Get().localization().SetLanguage("ar");
    Play(kEight);
    Arrive();
    EXPECT_EQ(Entries().front(), "Options");
    EXPECT_EQ(Entries().back(), "LevelProgress");
    const std::string hint = Shown();
    // The emphasis must arrive as bold tags, with no opening square bracket left in the shown
    // text.
    EXPECT_NE(hint.find("<b>"), std::string::npos) << hint;
    EXPECT_EQ(hint.find('['), std::string::npos) << hint;
    // Parrot has order 0 and Monkey order 1, so the strip still runs from left to right although
    // the script runs the other way.
    EXPECT_GT(EntryOnScreen("Monkey").x, EntryOnScreen("Parrot").x);
}

TEST_F(TargetsStrip, APressIntoTheLevelClosesTheInfoAndAPressOnTheStripDoesNot) {
    Play(kEight);
    Arrive();
    ASSERT_EQ(info->openedType, TargetInfo::InfoType::Target);
    // Press and release use this same point, so the gesture is a tap on the strip and not a drag.
    const vl::Vec2 onStrip = EntryOnScreen("Owl");
    Down(onStrip);
    Up(onStrip);
    // Which info is shown after a tap on an entry is left open; the check only demands that one
    // is.
    EXPECT_NE(info->openedType, TargetInfo::InfoType::None);
    Tap(0, 4.5f);  // empty sky
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::None);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(TargetsStrip, TheProgressEntryTellsHowManyMoreTargetsUnlockTheNextLevel) {
    struct Case {
        int found;
        const char* shown;
    };
    // Eight targets unlock the next level at five.
    for (const Case c : {Case{2, "Find 3 more targets to unlock the next level"},
                         Case{4, "Find one more target to unlock the next level"}}) {
        std::vector<Target> t = kEight;
        // With 2 found, 5 - 2 = 3 are missing; with 4 found a single one is, which selects the
        // singular sentence.
        for (int i = 0; i < c.found; ++i) t[static_cast<size_t>(i)].found = true;
        Play(t);
        Arrive();
        info->OpenForRect(Entry("LevelProgress"));
        EXPECT_EQ(info->openedType, TargetInfo::InfoType::Progress);
        EXPECT_EQ(Shown(), c.shown);
        // Play runs twice within this one test, so the registered targets and the save instance of
        // the first pass are dropped before the second begins.
        TargetRegistry::Clear();
        SaveGame::DropInstance();
    }
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(TargetsStrip, TurningAPhoneMovesTheStripAndKeepsTheCentredEntry) {
    vl::ScopedPlatformOverride phone(vl::PlatformFamily::Android);
    vl::Screen::SetDpi(400);
    // A stored 0 means bottom on an upright phone and right on one in landscape, so the turn alone
    // has to move the strip; the preference is not written again.
    GamePrefs::SetInt(PrefKeys::TargetsPanelPosition, 0);
    vl::Screen::SetSize(720, 1280);
    // The input state holds a screen size of its own, so both sizes are set together, here and at
    // the turn.
    vl::Input::State().SetScreenSize(720, 1280);
    ApplicationManager::isLandscape = false;  // as the phone starts held upright
    Play(kEight);
    Arrive();
    EXPECT_EQ(strip->currentTargetsPanelPosition, TargetsPanel::PanelPosition::Bottom);
    strip->scroller->SetTo(Entry("Owl"));
    vl::Screen::SetSize(1280, 720);
    vl::Input::State().SetScreenSize(1280, 720);
    // Nothing sets isLandscape by hand after the turn: these frames must derive it from the new
    // size and then move the strip.
    Step(3);
    EXPECT_TRUE(ApplicationManager::isLandscape);
    EXPECT_EQ(strip->currentTargetsPanelPosition, TargetsPanel::PanelPosition::Right);
    EXPECT_EQ(strip->scroller->GetRectClosestToCenter(), Entry("Owl"));
    // On a screen 1280 pixels wide, an x above 1100 puts Owl in the strip at the right edge.
    EXPECT_GT(EntryOnScreen("Owl").x, 1100);
    // The camera keeps its view clear of the side the strip went to.
    EXPECT_EQ(CameraControls::wantedPanelPosition, CameraControls::PanelSide::Right);
}

}  // namespace
}  // namespace game::test
