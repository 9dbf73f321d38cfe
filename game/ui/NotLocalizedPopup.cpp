/*
 * Decides on enable whether the loaded level shows a text that the current language lacks, and if
 * so slides in a notice, once per installation. OnEnable searches for a gap, records the notice as
 * shown and starts a delayed routine that animates the panel. Close starts the slide back out, and
 * OnClosed switches the panel off. The panel's hidden position depends on the interface's
 * reference height, so it is recomputed whenever the resolution or orientation changes.
 */
#include "game/ui/NotLocalizedPopup.h"

#include "engine/core/Log.h"
#include "engine/platform/OpenURL.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Widgets.h"
#include "game/core/LevelManager.h"
#include "game/core/Sett.h"
#include "game/core/TargetRegistry.h"
#include "game/interaction/Findable.h"
#include "game/save/GamePrefs.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/InterfaceCalls.h"
#include "game/ui/WebPages.h"

namespace game {

namespace {
constexpr const char* kControllerInterface = "InGameControllerInterface";
constexpr const char* kTargetInfo = "TargetInfo";

// An entry that is found but blank counts as missing, so an empty translation is a gap too.
bool HasText(const vl::Localization& loc, const std::string& code, const std::string& term) {
    std::string out;
    return loc.TranslateIn(code, term, out) == vl::TranslateResult::Found && !out.empty();
}
// A text the default language has and the current one lacks. A text no language has yet is
// no gap of the player's language: the notice would come in English too.
bool Untranslated(const vl::Localization& loc, const std::string& term) {
    return !HasText(loc, loc.CurrentLanguage().code, term) &&
           HasText(loc, loc.DefaultLanguage().code, term);
}
}  // namespace

void NotLocalizedPopup::Reflect(vl::TypeBuilder<NotLocalizedPopup>& b) {
    b.Field("panel", &NotLocalizedPopup::panel);
    b.Method("HelpTranslate", &NotLocalizedPopup::HelpTranslate)
        .Method("RecalculateHiddenPosition", &NotLocalizedPopup::RecalculateHiddenPosition)
        .Method("Close", &NotLocalizedPopup::Close)
        .Method("OnOpened", &NotLocalizedPopup::OnOpened)
        .Method("OnClosed", &NotLocalizedPopup::OnClosed);
}

void NotLocalizedPopup::Awake() {
    instance = this;
    SetPanelActive(false);
    RecalculateHiddenPosition();
    CanvasHelper::OnResolutionOrOrientationChanged.Subscribe(
        *this, [this] { RecalculateHiddenPosition(); });
}

void NotLocalizedPopup::SetPanelActive(bool active) {
    if (AnimatableInterfacePanel* p = panel.get()) p->gameObject()->SetActive(active);
}

// Half the reference height reaches the lower edge from the centre, and kHiddenBelow goes past it:
// a reference height of 1080 gives -540 - 400 = -940.
void NotLocalizedPopup::RecalculateHiddenPosition() {
    AnimatableInterfacePanel* p = panel.get();
    if (!p) return;
    p->positionAtZero = {0.0f, -0.5f * CanvasHelper::GetReferenceResolution().y - kHiddenBelow};
    p->RecalculatePosition();
}

void NotLocalizedPopup::OnDestroy() {
    // Another popup may already have taken the slot in its Awake; only the current holder clears
    // it.
    if (instance.get() == this) instance = nullptr;
}

// On true, `term` names the first gap found. On false it may still hold the last term checked, so
// callers must read it only after true. A level with targets is judged by its descriptions alone;
// its hint is not looked at.
bool NotLocalizedPopup::LevelLacksTranslation(std::string& term) {
    const vl::Localization& loc = InterfaceCalls::Texts();
    if (Findable::LevelHasTargets()) {
        for (const TargetRegistry::Entry& e : TargetRegistry::Entries()) {
            vl::Component* owner = e.owner.get();
            // Entries can outlive their owner or belong to another component type; the type check
            // is what makes the cast below valid.
            if (!owner || !owner->GetType()->IsA(Findable::StaticType())) continue;
            term = static_cast<Findable*>(owner)->GetLocalisationKey("description");
            if (Untranslated(loc, term)) return true;
        }
        return false;
    }
    term = "Interface/NoTargetsHint-" + LevelManager::CurrentLevel();
    return Untranslated(loc, term);
}

std::string NotLocalizedPopup::HelpPageURL(const vl::GameObject* context) {
    return WebPages::Page(Sett::WebPagesBase(), kHelpPath, context);
}

void NotLocalizedPopup::OnEnable() {
    if (!vl::Platform::IsDesktop() && !vl::Platform::IsMobile()) return;
    // A level without a gap returns before the flag is written, so the notice stays available for
    // a later level or another language.
    if (GamePrefs::GetInt(PrefKeys::NotLocalizedPopupShown, 0) == 1) return;
    std::string term;
    if (!LevelLacksTranslation(term)) return;
    // Stored before it shows: the notice must never come twice, whatever happens next.
    GamePrefs::SetInt(PrefKeys::NotLocalizedPopupShown, 1);
    vl::Log::Info("The language " + InterfaceCalls::Texts().CurrentLanguage().code +
                      " has no text for " + term + "; the translation notice opens",
                  gameObject());
    // Awake switched the panel off and the routine only animates it, so it has to be active before
    // the slide begins.
    SetPanelActive(true);
    StartRoutine(ShowAfterDelay());
}

vl::Routine NotLocalizedPopup::ShowAfterDelay() {
    co_await vl::WaitSeconds{kDelaySeconds};
    // Sent after the wait rather than before it, so that target info opened in the meantime is
    // closed as well.
    InterfaceCalls::Call(kTargetInfo, "Close", vl::Arg::Bool(false));
    if (AnimatableInterfacePanel* p = panel.get()) p->AnimateIn();
}

void NotLocalizedPopup::HelpTranslate() {
    const std::string url = HelpPageURL(gameObject());
    // An unusable web base is reported by the page builder.
    if (!url.empty()) vl::OpenURL(url);
    // The popup closes even when no page could be opened, so the player is never left stuck in it.
    Close();
}

// Only starts the slide out. The panel must stay active while it moves, which is why switching it
// off is left to OnClosed.
void NotLocalizedPopup::Close() {
    if (AnimatableInterfacePanel* p = panel.get()) p->AnimateOut();
    InterfaceCalls::Call(kControllerInterface, "ContinueInGame");
}

void NotLocalizedPopup::OnOpened() {
    InterfaceCalls::Call(kControllerInterface, "SetSelectedNotLocalizedPopup");
}

void NotLocalizedPopup::OnClosed() {
    SetPanelActive(false);
}

VL_REGISTER_TYPE(NotLocalizedPopup)

}  // namespace game
