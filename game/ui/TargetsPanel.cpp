/*
 * Builds one entry per target, lays the strip out along the bottom, left or right edge and slides
 * it in. Start finds the scroller, fills the container, places the strip and then launches a timed
 * routine that picks the entry to arrive on and unlocks the hints once the slide is over.
 * Placement goes through PositionTargetsPanel, whether it comes from Start, a resolution change or
 * a debug key, and it keeps the centred entry centred across the change. The order of the
 * container's children is shared state: options first, targets by list order, progress last, and
 * the arrival logic counts on it.
 */
#include "game/ui/TargetsPanel.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraControls.h"
#include "game/core/ApplicationManager.h"
#include "game/core/KeyInput.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/Sett.h"
#include "game/core/TargetRegistry.h"
#include "game/device/MobileVibrate.h"
#include "game/interaction/Findable.h"
#include "game/save/GamePrefs.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/InGameControllerInterface.h"
#include "game/ui/InGameInterface.h"
#include "game/ui/InterfaceTools.h"
#include "game/ui/TargetInfo.h"

namespace game {

// ---------------------------------------------------------------- TargetPreview

void TargetPreview::Reflect(vl::TypeBuilder<TargetPreview>& b) {
    b.Field("findableLocator", &TargetPreview::findableLocator)
        .Field("foundImage", &TargetPreview::foundImage);
}

// FindTarget treats an entry without this rect as missing, so Awake has to have run before the
// strip can scroll to it.
void TargetPreview::Awake() {
    rect = GetComponent<vl::RectTransform>();
}

namespace {

// The drawn extent of a level object and everything under it, in world units.
bool DrawnSize(vl::GameObject& go, vl::Vec2& size) {
    std::vector<vl::SpriteRenderer*> renderers;
    go.GetComponentsInChildren(renderers, false);
    // The first drawn sprite's box replaces the default one instead of being merged into it, so
    // the result covers nothing but sprites.
    bool any = false;
    vl::Bounds3 all;
    for (vl::SpriteRenderer* r : renderers) {
        if (!r->enabled() || r->sprite.empty()) continue;
        const vl::Bounds3 b = r->bounds();
        if (!any)
            all = b;
        else
            all.Encapsulate(b);
        any = true;
    }
    // With nothing drawn, size stays as the caller had it. A flat extent also returns false, which
    // keeps SetFindable from dividing by zero.
    if (any) size = {all.Size().x, all.Size().y};
    return any && size.x > 0 && size.y > 0;
}

}  // namespace

// Ties the entry and its target together in both directions, makes the scaled copy and sets the
// mark. The copy is skipped when the entry has no locator, but the link and the mark are still
// set.
void TargetPreview::SetFindable(Findable& findable) {
    connectedFindable = &findable;
    findable.interfacePreview = this;
    if (vl::RectTransform* locator = findableLocator.get()) {
        // A long target (a snake, a boat) would reach over its neighbours at the copy's full
        // size: the slot scales down until the copy fits it.
        vl::Vec2 size;
        if (DrawnSize(*findable.gameObject(), size)) {
            const vl::Vec2 slot = locator->sizeDelta();
            const float fit = std::min(slot.x / (size.x * InterfaceTools::interfaceScale),
                                       slot.y / (size.y * InterfaceTools::interfaceScale));
            // The tighter axis decides. A copy that would come out 400 by 100 in a 200 by 200 slot
            // gives ratios 0.5 and 2, so k is 0.5. A copy half the slot's size gives 2 and is held
            // at 1, so small targets are not enlarged.
            const float k = std::min(1.0f, fit);
            locator->gameObject()->transform()->SetLocalScale({k, k, 1});
        }
        interfaceCopy = InterfaceTools::CreateInterfaceFindable(locator, &findable, true);
    }
    // A target that already counts as found when its entry is made gets its mark here, without
    // waiting for a new find.
    SetFound(findable.wasFound());
}

void TargetPreview::SetFound(bool isFound) {
    if (vl::GameObject* mark = foundImage.get()) mark->SetActive(isFound);
}

// ---------------------------------------------------------------- TargetsPanel

void TargetsPanel::Reflect(vl::TypeBuilder<TargetsPanel>& b) {
    b.Field("targetPreviewTemplate", &TargetsPanel::targetPreviewTemplate)
        .Field("previewContainer", &TargetsPanel::previewContainer)
        .Field("windowPanel", &TargetsPanel::windowPanel)
        .Field("animatablePanel", &TargetsPanel::animatablePanel)
        .Field("hideForControllerInput", &TargetsPanel::hideForControllerInput);
    b.Method("DetermineTargetPanelPosition", &TargetsPanel::DetermineTargetPanelPosition)
        .Method("SnapScrollerToClosestActiveRect", &TargetsPanel::SnapScrollerToClosestActiveRect)
        .Method("AnimateScrollerToOptions", &TargetsPanel::AnimateScrollerToOptions)
        .Method("PlayHapticIfAvailable", &TargetsPanel::PlayHapticIfAvailable)
        .Method("PlaySoundForRect", &TargetsPanel::PlaySoundForRect);
}

void TargetsPanel::Awake() {
    instance = this;
    // A target found or tapped again scrolls the strip to its entry.
    Findable::onScrollTargetsPanelTo.Subscribe(*this, [this](Findable& f) { FindTarget(f); });
}

void TargetsPanel::OnDestroy() {
    // Another panel's Awake may have taken over the shared reference by now; clearing it then
    // would lose the live one.
    if (instance.get() == this) instance = {};
}

// Searches the container's direct children in order. The options and progress entries carry no
// TargetPreview and are passed over.
TargetPreview* TargetsPanel::PreviewOf(const Findable& findable) const {
    vl::RectTransform* container = previewContainer.get();
    if (!container) return nullptr;
    for (int i = 0; i < container->childCount(); ++i) {
        vl::RectTransform* child = container->GetChild(i);
        TargetPreview* p = child ? child->GetComponent<TargetPreview>() : nullptr;
        if (p && p->connectedFindable.get() == &findable) return p;
    }
    return nullptr;
}

void TargetsPanel::Start() {
    // PositionTargetsPanel below reads the scroller, so it has to be fetched before the first
    // placement.
    scroller = GetComponent<ScrollViewSnappable>();
    if (Findable::LevelHasTargets()) {
        // Sorted by list order; equal orders keep the order the targets were created in.
        std::vector<Findable*> targets;
        // Registry owners that are gone or are not a Findable come out of the cast as null and get
        // no entry.
        for (const TargetRegistry::Entry& e : TargetRegistry::Entries())
            if (auto* f = dynamic_cast<Findable*>(e.owner.get())) targets.push_back(f);
        std::stable_sort(targets.begin(), targets.end(), [](const Findable* a, const Findable* b) {
            return a->listOrder < b->listOrder;
        });
        // The container already holds the options entry at 0 and the progress entry at 1, and new
        // entries join behind them. Options, LevelProgress, A, B therefore becomes Options, A, B,
        // LevelProgress after the move below.
        for (Findable* f : targets) AddPreviewToContainer(*f);
        // The progress entry goes after the previews.
        if (vl::RectTransform* container = previewContainer.get())
            if (container->childCount() > 1) container->GetChild(1)->SetAsLastSibling();
        if (LevelManager::targetSet != TargetSet::Custom)
            SaveGame::VerifyFindables(LevelManager::CurrentLevel());
    }
    // Runs after the entries exist, so the first forced layout already includes them.
    PositionTargetsPanel(GetWantedPanelPosition());
    CanvasHelper::OnResolutionOrOrientationChanged.Subscribe(
        *this, [this] { DetermineTargetPanelPosition(); });
    AnimatableInterfacePanel* slide = animatablePanel.get();
    // The entrance is skipped only when a slide already stands at its shown end. A strip with no
    // slide still runs it, because the routine also chooses the arrival entry and unlocks the
    // hints.
    if (!slide || !slide->isAtOne()) StartRoutine(WaitAndShowInterface(0.1f));
}

void TargetsPanel::AddPreviewToContainer(Findable& findable) {
    vl::World* w = vl::World::Current();
    vl::RectTransform* container = previewContainer.get();
    // Without a current world or a template name this is null, which ends in the warning below
    // rather than a failed load.
    const vl::Template* tmpl =
        w && !targetPreviewTemplate.empty() ? w->LoadTemplate(targetPreviewTemplate) : nullptr;
    if (!tmpl || !container) {
        vl::Log::Warning("The targets panel has no entry template or container; " +
                             findable.ObjectName() + " gets no entry",
                         gameObject());
        return;
    }
    vl::GameObject* entry = w->Instantiate(*tmpl, container->gameObject()->transform());
    if (!entry) return;
    entry->transform()->SetParent(container->gameObject()->transform(), false);
    entry->SetName(findable.ObjectName());
    if (TargetPreview* p = entry->GetComponent<TargetPreview>()) p->SetFindable(findable);
}

void TargetsPanel::FindTarget(Findable& findable) {
    TargetPreview* p = PreviewOf(findable);
    if (!p || !p->rect) {
        vl::Log::Warning(notAddedWarning, findable.gameObject());
        return;
    }
    if (ScrollViewSnappable* s = scroller.get()) s->AnimateTo(p->rect.get());
}

// Desktops and tablets get the stored choice. A phone in portrait always gets the bottom, and in
// landscape a stored Bottom becomes Right while Left and Right stand. The adjusted value is not
// written back, so a stored Left returns when the phone is turned to landscape again.
TargetsPanel::PanelPosition TargetsPanel::GetWantedPanelPosition() {
    if (!GamePrefs::HasKey(PrefKeys::TargetsPanelPosition))
        GamePrefs::SetInt(PrefKeys::TargetsPanelPosition, 0);
    int p = GamePrefs::GetInt(PrefKeys::TargetsPanelPosition, 0);
    // A value from an older or damaged store counts as the bottom.
    if (p < 0 || p > 2) p = 0;
    auto wanted = static_cast<PanelPosition>(p);
    if (!vl::Platform::IsMobile() || ApplicationManager::isTablet()) return wanted;
    if (ApplicationManager::isLandscape) {
        if (wanted == PanelPosition::Bottom) wanted = PanelPosition::Right;
    } else if (wanted != PanelPosition::Bottom) {
        wanted = PanelPosition::Bottom;
    }
    return wanted;
}

void TargetsPanel::DetermineTargetPanelPosition() {
    PositionTargetsPanel(GetWantedPanelPosition());
}

namespace {

// Makes the object's layout group the wanted direction, removing one of the other direction first.
// A group already of that kind is returned unchanged, so spacing and alignment apply only to a
// newly added one.
template <class Group>
Group* ReplaceLayoutGroup(vl::GameObject& go, float spacing, vl::TextAnchor alignment) {
    if (Group* g = go.GetComponent<Group>()) return g;
    if (auto* other = go.GetComponent<vl::HorizontalOrVerticalLayoutGroup>())
        vl::World::Current()->Destroy(other);
    return InterfaceTools::AddLayoutGroup<Group>(&go, spacing, alignment, true, true, false, false);
}

// Applies to every direct child with that name and adds a LayoutElement where there is none. A
// missing parent or name does nothing.
void SetMinSize(vl::RectTransform* parent, const char* childName, float w, float h) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        vl::RectTransform* c = parent->GetChild(i);
        if (!c || c->gameObject()->name() != childName) continue;
        vl::LayoutElement* e = c->GetComponent<vl::LayoutElement>();
        if (!e) e = c->gameObject()->AddComponent<vl::LayoutElement>();
        e->minWidth = w;
        e->minHeight = h;
        c->MarkLayoutDirty();
    }
}

// Looks at direct children only, and the first match by name decides: if it has no RectTransform
// the result is null.
vl::RectTransform* ChildRect(vl::GameObject* go, const char* name) {
    if (!go) return nullptr;
    for (vl::Transform* t : go->transform()->children())
        if (vl::GameObject* c = t->gameObject(); c && c->name() == name)
            return c->GetComponent<vl::RectTransform>();
    return nullptr;
}

}  // namespace

void TargetsPanel::PositionTargetsPanel(PanelPosition newPosition) {
    // Set ahead of the early return, so the camera learns the side even when the strip is already
    // there.
    CameraControls::wantedPanelPosition = static_cast<CameraControls::PanelSide>(newPosition);
    if (newPosition == currentTargetsPanelPosition) return;
    currentTargetsPanelPosition = newPosition;
    ScrollViewSnappable* s = scroller.get();
    // Taken before anything moves, because the entry nearest the centre could be a different one
    // once the scroll axis changes. It is restored at the end.
    vl::RectTransform* centred = s ? s->GetRectClosestToCenter() : nullptr;
    if (s && centred) s->SetTo(centred);

    const bool bottom = newPosition == PanelPosition::Bottom;
    const bool left = newPosition == PanelPosition::Left;
    const auto pick = [&](vl::Vec2 b, vl::Vec2 l, vl::Vec2 r) { return bottom ? b : left ? l : r; };

    if (auto* strip = GetComponent<vl::RectTransform>()) {
        // The strip spans its whole edge and is 200 deep. On the right, both anchors sit at x = 1
        // and the offsets run from -200 to 0, so it reaches 200 inwards.
        strip->SetAnchorMin(pick({0, 0}, {0, 0}, {1, 0}));
        strip->SetAnchorMax(pick({1, 0}, {0, 1}, {1, 1}));
        strip->SetOffsetMin(pick({0, 0}, {0, 0}, {-200, 0}));
        strip->SetOffsetMax(pick({0, 200}, {200, 0}, {0, 0}));
    }
    if (vl::RectTransform* bg = ChildRect(gameObject(), "Background")) {
        // The background runs 1000 past its anchors on three sides and stays flush on the one
        // facing the level, such as the top when the strip is at the bottom.
        bg->SetOffsetMin(pick({-1000, -1000}, {-1000, -1000}, {0, -1000}));
        bg->SetOffsetMax(pick({1000, 0}, {0, 1000}, {1000, 1000}));
    }
    if (AnimatableInterfacePanel* slide = animatablePanel.get()) {
        // The hidden and shown ends lie 200 apart, matching the strip's depth. On the right, x
        // goes from 100 to -100.
        slide->positionAtZero = pick({0, -100}, {-100, 0}, {100, 0});
        slide->positionAtOne = pick({0, 100}, {100, 0}, {-100, 0});
        slide->safeAreaCompensation = bottom ? AnimatableInterfacePanel::Edge::Bottom
                                      : left ? AnimatableInterfacePanel::Edge::Left
                                             : AnimatableInterfacePanel::Edge::Right;
    }
    vl::RectTransform* content = previewContainer.get();
    if (content) {
        // The content fills the strip's depth and is anchored at the middle of the scroll axis.
        // The fitter then sizes it along that axis alone, so it grows with the number of entries.
        content->SetAnchorMin(pick({0.5f, 0}, {0, 0.5f}, {0, 0.5f}));
        content->SetAnchorMax(pick({0.5f, 1}, {1, 0.5f}, {1, 0.5f}));
        vl::GameObject& cgo = *content->gameObject();
        auto* fitter = cgo.GetComponent<vl::ContentSizeFitter>();
        if (!fitter) fitter = cgo.AddComponent<vl::ContentSizeFitter>();
        fitter->horizontalFit = bottom ? vl::FitMode::PreferredSize : vl::FitMode::Unconstrained;
        fitter->verticalFit = bottom ? vl::FitMode::Unconstrained : vl::FitMode::PreferredSize;
        content->SetOffsetMin({0, 0});
        content->SetOffsetMax({0, 0});
        if (bottom)
            ReplaceLayoutGroup<vl::HorizontalLayoutGroup>(cgo, 0, vl::TextAnchor::MiddleCenter);
        else
            ReplaceLayoutGroup<vl::VerticalLayoutGroup>(cgo, 0, vl::TextAnchor::MiddleCenter);
    }
    if (s) s->scrollHorizontally = bottom;
    // The slide's two ends were changed above, so its current position has to be worked out again
    // from them.
    if (AnimatableInterfacePanel* slide = animatablePanel.get()) slide->RecalculatePosition();
    if (TargetInfo* info = TargetInfo::instance.get())
        info->AdjustToTargetPanelPosition(newPosition);
    InGameControllerInterface::UpdateControlHintsPanelPosition(newPosition);
    const float w = bottom ? 250.0f : 150.0f, h = bottom ? 200.0f : 150.0f;
    SetMinSize(content, "Options", w, h);
    SetMinSize(content, "LevelProgress", w, h);
    // The rebuild is forced now so that the SetTo below works with the entries' new places and not
    // those of the previous edge.
    if (auto* rt = GetComponent<vl::RectTransform>())
        vl::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    if (s && centred) s->SetTo(centred);
    if (CameraControls* cam = CameraControls::instance.get()) cam->UpdateCameraBounds();
}

void TargetsPanel::SnapScrollerToClosestActiveRect(bool invokeOnRectCentered) {
    if (ScrollViewSnappable* s = scroller.get()) s->SnapToRectClosestToCenter(invokeOnRectCentered);
}

// Index 0 is the options entry, since Start adds targets behind it and moves only the progress
// entry.
void TargetsPanel::AnimateScrollerToOptions() {
    if (ScrollViewSnappable* s = scroller.get()) s->AnimateTo(0);
}

// An entry with no target, such as options or progress, and a null rect both get the general
// sound.
void TargetsPanel::PlaySoundForRect(vl::RectTransform* rect) {
    TargetPreview* p = rect ? rect->GetComponent<TargetPreview>() : nullptr;
    Findable* f = p ? p->connectedFindable.get() : nullptr;
    if (f)
        SoundManager::PlayInterfaceSound(f->foundSound);
    else
        SoundManager::PlayInterfaceSound(Sound("Toot", true));
}

void TargetsPanel::PlayHapticIfAvailable() {
    MobileVibrate::Tap();
}

void TargetsPanel::OnRectCentered(vl::RectTransform* rect) {
    // As the scroller reports a centred entry: the interface data opens its hint.
    ScrollViewSnappable* s = scroller.get();
    if (!s) return;
    // The handlers bound in data run first, then the subscribers in code.
    s->OnRectCentered.InvokeObject(rect);
    s->onRectCentered.Publish(rect);
}

// With Options, A, B, LevelProgress, nothing found gives index 1, A, and everything found gives
// index 2, B. In a level without targets index 1 is the progress entry. The min and max keep the
// index valid when the container has a single child.
vl::RectTransform* TargetsPanel::EntryToArriveOn() const {
    vl::RectTransform* content = previewContainer.get();
    if (!content || content->childCount() == 0) return nullptr;
    const int n = content->childCount();
    if (!Findable::LevelHasTargets()) return content->GetChild(std::min(1, n - 1));
    if (Findable::FoundCount() == 0) return content->GetChild(std::min(1, n - 1));
    if (Findable::AllFound()) return content->GetChild(std::max(0, n - 2));
    // The first target still to find, in list order (the entries stand in that order).
    for (int i = 0; i < n; ++i) {
        vl::RectTransform* c = content->GetChild(i);
        TargetPreview* p = c ? c->GetComponent<TargetPreview>() : nullptr;
        Findable* f = p ? p->connectedFindable.get() : nullptr;
        if (f && !f->wasFound()) return c;
    }
    // Reached when some target is unfound but none of the entries stands for it, for instance
    // because its entry could not be made.
    return content->GetChild(std::max(0, n - 2));
}

// Scrolling is off from the first step until the slide has ended, so the player cannot move the
// strip away from the arrival entry.
vl::Routine TargetsPanel::WaitAndShowInterface(float waitTime) {
    if (ScrollViewSnappable* s = scroller.get()) s->ToggleScrolling(false);
    co_await vl::WaitNextFrame{};
    vl::RectTransform* entry = EntryToArriveOn();
    // Gives the info panel an entry to reopen for before any hint has been shown.
    if (TargetInfo* info = TargetInfo::instance.get()) info->SetOpenedRectWithoutOpening(entry);
    if (ScrollViewSnappable* s = scroller.get(); s && entry) s->SetTo(entry);
    co_await vl::WaitSeconds{waitTime};
    float duration = 0;
    if (AnimatableInterfacePanel* slide = animatablePanel.get()) {
        slide->AnimateIn();
        duration = slide->animationDuration;
    }
    // A slide of 0.5 seconds makes this 0.6; with no slide it is just 0.1.
    co_await vl::WaitSeconds{duration + 0.1f};
    // Has to precede OnRectCentered below, so that handlers of that call already find hints
    // allowed.
    allowTargetInfoToBeOpened = true;
    if (ScrollViewSnappable* s = scroller.get()) s->ToggleScrolling(true);
    const std::string level = LevelManager::CurrentLevel();
    const bool finished = Findable::LevelHasTargets() ? Findable::AllFound()
                                                      : SaveGame::GetLevelChallengeCompleted(level);
    // A finished level still arrives on its entry but announces nothing, so no hint opens by
    // itself.
    if (!finished && entry) OnRectCentered(entry);
    InGameControllerInterface::AnimateOnScreenControls(true);
}

void TargetsPanel::Update() {
    DebugShortcuts();
}

// Works only with the debug setting on and left Ctrl held.
void TargetsPanel::DebugShortcuts() {
    if (!Sett::ings || !Sett::ings->enableDebugShortkeys || !KeyInput::GetKey(SDLK_LCTRL)) return;
    if (KeyInput::GetKeyDown(SDLK_RETURN)) {
        const PanelPosition next =
            currentTargetsPanelPosition == PanelPosition::Bottom ? PanelPosition::Left
            : currentTargetsPanelPosition == PanelPosition::Left ? PanelPosition::Right
                                                                 : PanelPosition::Bottom;
        // The stored choice is untouched, so the next resolution or orientation change puts the
        // strip back where that choice wants it.
        PositionTargetsPanel(next);
    }
    if (KeyInput::GetKeyDown(SDLK_h)) {
        Sett::ings->hideInterface = !Sett::ings->hideInterface;
        if (Sett::ings->hideInterface) {
            if (InGameInterface* ui = InGameInterface::instance.get())
                ui->CloseAndHideAllInterface();
        } else if (AnimatableInterfacePanel* slide = animatablePanel.get()) {
            // Hiding closes the whole interface, while showing again slides in only this strip.
            slide->AnimateIn();
        }
    }
}

VL_REGISTER_TYPE(TargetPreview)
VL_REGISTER_TYPE(TargetsPanel)

}  // namespace game
