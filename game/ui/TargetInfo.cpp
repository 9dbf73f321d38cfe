/*
 * Drives a panel that shows a hint for a target, the progress text of the level or a set of option
 * buttons. OpenForRect remembers the rect it was called with and picks the content from the
 * component found on it; a language change runs the same path again, so the text is fetched and
 * marked up anew. The opened type, the shown flag and the remembered rect are the shared state.
 * The panel has to be shown before its text is set, because layout is skipped while it is
 * inactive. Another part moves the panel, its background, arrow and buttons to the screen edge in
 * use.
 */
#include "game/ui/TargetInfo.h"

#include <algorithm>
#include <span>

#include "engine/core/Log.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/core/ApplicationManager.h"
#include "game/core/LevelManager.h"
#include "game/input/Inp.h"
#include "game/interaction/Findable.h"
#include "game/ui/InterfaceTools.h"
#include "game/ui/LevelProgressPanel.h"

namespace game {

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched string
// is not replaced again. The searched string must not be empty, since an empty one matches at
// every position and the loop would not end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A language counts as listed when either its name or its code is in the list, so a list may mix
// both forms.
bool Listed(std::span<const std::string_view> list, std::string_view name, std::string_view code) {
    return std::find(list.begin(), list.end(), name) != list.end() ||
           std::find(list.begin(), list.end(), code) != list.end();
}

vl::Localization& Loc() {
    return vl::UiText::Get().localization();
}

// Looks at direct children only; the first one with the name decides the result.
vl::RectTransform* ChildRect(vl::Transform& parent, std::string_view name) {
    for (vl::Transform* t : parent.children())
        if (vl::GameObject* c = t->gameObject(); c && c->name() == name)
            return c->GetComponent<vl::RectTransform>();
    return nullptr;
}

// A group of the wanted kind is kept and only gets the new spacing and alignment. Otherwise a
// group of the other direction is destroyed before the new one is added, so the two do not both
// arrange the same children.
template <class Group>
Group* ReplaceLayoutGroup(vl::GameObject& go, float spacing, vl::TextAnchor alignment) {
    if (Group* g = go.GetComponent<Group>()) {
        g->spacing = spacing;
        g->childAlignment = alignment;
        return g;
    }
    if (auto* other = go.GetComponent<vl::HorizontalOrVerticalLayoutGroup>())
        vl::World::Current()->Destroy(other);
    return InterfaceTools::AddLayoutGroup<Group>(&go, spacing, alignment, true, true, false, false);
}

}  // namespace

void TargetInfo::Reflect(vl::TypeBuilder<TargetInfo>& b) {
    b.Field("description", &TargetInfo::description)
        .Field("areaNameLocalize", &TargetInfo::areaNameLocalize)
        .Field("optionsButtons", &TargetInfo::optionsButtons)
        .Field("optionsCancelButton", &TargetInfo::optionsCancelButton)
        .Field("panel", &TargetInfo::panel);
    b.Method("OpenForRect", &TargetInfo::OpenForRect)
        .Method("OpenOptions", &TargetInfo::OpenOptions)
        .Method("Close", &TargetInfo::Close)
        .Method("OpenForLastRect", &TargetInfo::OpenForLastRect)
        .Method("EnableDescription", &TargetInfo::EnableDescription)
        .Method("OnFindableDescriptionUpdate", &TargetInfo::OnFindableDescriptionUpdate)
        .Method("SetOptionsElementsOrder", &TargetInfo::SetOptionsElementsOrder);
}

std::string TargetInfo::EmphasisMarkup(std::string_view text, std::string_view languageName,
                                       std::string_view languageCode, bool rightToLeft,
                                       std::string_view owner) {
    std::string s(text);
    // The list can only add languages to the caller's flag; it never turns a right-to-left
    // language back.
    rightToLeft = rightToLeft || Listed(rtlLanguages, languageName, languageCode);
    if (!rightToLeft) {
        // Listed languages mark emphasis by size instead of weight: "the [red] hat" becomes "the
        // <size=50>red</size> hat" for them and "the <b>red</b> hat" for the others.
        const bool noBold = Listed(asianFonts, languageName, languageCode);
        ReplaceAll(s, "[", noBold ? "<size=50>" : "<b>");
        ReplaceAll(s, "]", noBold ? "</size>" : "</b>");
        return s;
    }
    // A span may begin on one line and end on the next: each line gets a closed span of its
    // own, so no line is left with half a tag.
    std::vector<std::string> lines;
    // Text without a line break yields one line, and a trailing break yields an empty last line,
    // so joining the lines with breaks gives the same text back.
    for (size_t start = 0;;) {
        const size_t nl = s.find('\n', start);
        lines.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Line indexes of the brackets; -1 means that no line holds one.
    int open = -1, close = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<size_t>(i)].find('[') != std::string::npos) open = i;
        if (lines[static_cast<size_t>(i)].find(']') != std::string::npos) close = i;
    }
    if (open < 0 && close < 0) return s;
    // With just one kind of bracket there is no span to build, so the brackets are dropped and the
    // plain hint is still shown. The log names the owner so that the faulty text can be found.
    if (open < 0 || close < 0) {
        vl::Log::Info("Hint with unparsable tag found, and not making anything bold. Findable: " +
                      std::string(owner) + ". Raw hint:" + s);
        s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '[' || c == ']'; }),
                s.end());
        return s;
    }
    // For "a [b\nc] d" open is 0 and close is 1: the lines become "a [b]" and "[c] d", and the
    // result is "a <b>b</b>\n<b>c</b> d". When both indexes are equal, the text is used as it
    // stands.
    if (open != close) {
        lines[static_cast<size_t>(open)] += "]";
        lines[static_cast<size_t>(close)].insert(0, "[");
        s.clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) s += '\n';
            s += lines[i];
        }
    }
    ReplaceAll(s, "[", "<b>");
    ReplaceAll(s, "]", "</b>");
    return s;
}

void TargetInfo::Awake() {
    instance = this;
    if (vl::Text* area = areaNameLocalize.get())
        area->SetTerm("Interface/" + LevelManager::CurrentLevel() + "-name");
    Show(false);
    // The callback holds a Ref instead of a bare pointer and checks it, so a notification that
    // finds the panel gone does nothing.
    localizationListener_ = Loc().Subscribe([self = vl::Ref<TargetInfo>(this)] {
        if (TargetInfo* t = self.get()) t->OnFindableDescriptionUpdate();
    });
    subscribed_ = true;
    EnableDescription(true);
}

// Reached from both OnDestroy and the destructor; the flag makes the second call do nothing and
// keeps a panel that never ran Awake from removing a listener it does not own.
void TargetInfo::Unsubscribe() {
    if (subscribed_) Loc().Unsubscribe(localizationListener_);
    subscribed_ = false;
}

// A world torn down as a whole frees its components without their destroy hook; the
// language notification outlives every world.
TargetInfo::~TargetInfo() {
    Unsubscribe();
}

void TargetInfo::OnDestroy() {
    Unsubscribe();
    // Another panel may have taken over the instance by now, and its entry must stay.
    if (instance.get() == this) instance = {};
}

// Falls back to the panel's own object when no separate one is assigned. The flag records the last
// request, not whether the parents are active too.
void TargetInfo::Show(bool show) {
    vl::GameObject* go = panel ? panel.get() : gameObject();
    if (go) go->SetActive(show);
    shown_ = show;
}

bool TargetInfo::isShown() const {
    return shown_;
}

void TargetInfo::SetDescription(std::string text) {
    if (vl::Text* d = description.get()) d->SetText(std::move(text));
    Relayout();
}

// A wrapped text measures its height at the width it had in the last layout; the first
// layout after the panel shows gives it its width, the second its height.
void TargetInfo::Relayout() {
    auto* rt = GetComponent<vl::RectTransform>();
    if (!rt || !gameObject()->activeInHierarchy()) return;
    vl::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    vl::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

// A null rect leaves the current content and the remembered rect untouched. The rect is stored
// before the dispatch so that a later refresh can repeat it; a rect with neither component opens
// the options.
void TargetInfo::OpenForRect(vl::RectTransform* rect) {
    if (!rect) return;
    openedRect = rect;
    if (TargetPreview* preview = rect->GetComponent<TargetPreview>())
        OpenForTargetPreview(*preview);
    else if (LevelProgressPanel* progress = rect->GetComponent<LevelProgressPanel>())
        OpenForProgressPanel(*progress);
    else
        OpenOptions();
}

void TargetInfo::OpenForTargetPreview(TargetPreview& preview) {
    openedType = InfoType::Target;
    Findable* f = preview.connectedFindable.get();
    connectedFindable = f;
    EnableDescription(true);
    descriptionTerm = f ? f->GetLocalisationKey("description") : std::string();
    // Must precede SetDescription, whose layout pass returns early on an inactive object. The same
    // order holds for the progress text.
    Show(true);
    const vl::Language& lang = Loc().CurrentLanguage();
    SetDescription(EmphasisMarkup(Loc().Get(descriptionTerm), lang.name, lang.code,
                                  lang.rightToLeft, f ? f->ObjectName() : std::string()));
}

void TargetInfo::OpenForProgressPanel(LevelProgressPanel& progressPanel) {
    openedType = InfoType::Progress;
    EnableDescription(true);
    descriptionTerm = progressPanel.progressTerm;
    Show(true);
    const int left = Findable::TargetsLeftForUnlock();
    // With three targets left, "%count%" in the term's text becomes "3". With one or none left, or
    // in a level without targets, the term's text is shown without a substitution.
    if (Findable::LevelHasTargets() && left > 1)
        SetDescription(
            InterfaceTools::GetReplacedText(descriptionTerm, "%count%", std::to_string(left)));
    else
        SetDescription(Loc().Get(descriptionTerm));
}

void TargetInfo::OpenOptions() {
    openedType = InfoType::Options;
    EnableDescription(false);
    Show(true);
    Relayout();
    if (TargetsPanel* strip = TargetsPanel::instance.get()) strip->AnimateScrollerToOptions();
}

// The remembered rect is kept; the refresh on a language change tests the shown flag, so it does
// not reopen a closed panel.
void TargetInfo::Close(bool /*backToGame*/) {
    openedType = InfoType::None;
    Show(false);
}

// Description and option buttons exclude each other. The cancel button is handled after the loop,
// so for input other than a controller it stays hidden even if it is also among the option
// buttons.
void TargetInfo::EnableDescription(bool enable) {
    if (vl::Text* d = description.get()) d->gameObject()->SetActive(enable);
    for (const vl::Ref<vl::GameObject>& b : optionsButtons)
        if (vl::GameObject* go = b.get()) go->SetActive(!enable);
    if (ApplicationManager::currentInputType != InputType::Controller)
        if (vl::GameObject* c = optionsCancelButton.get()) c->SetActive(false);
}

// Without a targets strip the answer is false.
bool TargetInfo::IsClosedAndCanBeOpened() const {
    const TargetsPanel* strip = TargetsPanel::instance.get();
    return strip && strip->allowTargetInfoToBeOpened && openedType == InfoType::None;
}

void TargetInfo::OnFindableDescriptionUpdate() {
    if (isShown() && openedRect) OpenForRect(openedRect.get());
}

void TargetInfo::Update() {
    if (ApplicationManager::currentInputType == InputType::Controller) return;
    if (openedType == InfoType::None) return;
    Inp* in = Inp::ut();
    // A press over the interface is left alone, so using the panel's own buttons does not close it
    // here.
    if (in && in->firstDown() && !in->isOverUI()) Close(true);
}

void TargetInfo::AdjustToTargetPanelPosition(TargetsPanel::PanelPosition newPosition) {
    using P = TargetsPanel::PanelPosition;
    const bool bottom = newPosition == P::Bottom;
    const bool left = newPosition == P::Left;
    // Picks the value for the bottom, left or right edge; a position that is neither bottom nor
    // left counts as right.
    const auto pick = [&](auto b, auto l, auto r) { return bottom ? b : left ? l : r; };

    if (auto* rt = GetComponent<vl::RectTransform>()) {
        // Pivot and both anchors share one point on the edge, so the position below is an offset
        // from that edge: 217.5 units up, to the right or to the left, in each case inwards.
        const vl::Vec2 anchor = pick(vl::Vec2{0.5f, 0}, vl::Vec2{0, 0.5f}, vl::Vec2{1, 0.5f});
        rt->SetPivot(anchor);
        rt->SetAnchorMin(anchor);
        rt->SetAnchorMax(anchor);
        rt->SetAnchoredPosition(
            pick(vl::Vec2{0, 217.5f}, vl::Vec2{217.5f, 0}, vl::Vec2{-217.5f, 0}));
    }
    // The panel's own group and the background's run in opposite directions: horizontal outside
    // and vertical inside at the bottom, the reverse at the sides. The cast gives both branches a
    // common pointer type.
    vl::HorizontalOrVerticalLayoutGroup* own =
        bottom ? static_cast<vl::HorizontalOrVerticalLayoutGroup*>(
                     ReplaceLayoutGroup<vl::HorizontalLayoutGroup>(*gameObject(), 0,
                                                                   vl::TextAnchor::LowerCenter))
               : ReplaceLayoutGroup<vl::VerticalLayoutGroup>(*gameObject(), 0,
                                                             vl::TextAnchor::MiddleCenter);
    // Sets the final alignment for all three edges, since the vertical group was requested with a
    // centred one whichever side it is on.
    if (own)
        own->childAlignment = pick(vl::TextAnchor::LowerCenter, vl::TextAnchor::MiddleLeft,
                                   vl::TextAnchor::MiddleRight);
    if (vl::RectTransform* bg = ChildRect(*gameObject()->transform(), "Background")) {
        vl::GameObject& bgo = *bg->gameObject();
        vl::HorizontalOrVerticalLayoutGroup* g =
            bottom ? static_cast<vl::HorizontalOrVerticalLayoutGroup*>(
                         ReplaceLayoutGroup<vl::VerticalLayoutGroup>(bgo, 20,
                                                                     vl::TextAnchor::LowerCenter))
                   : ReplaceLayoutGroup<vl::HorizontalLayoutGroup>(
                         bgo, 20, left ? vl::TextAnchor::MiddleLeft : vl::TextAnchor::MiddleRight);
        if (g) g->padding = {50, 50, 30, 30};
        bg->MarkLayoutDirty();
        if (vl::RectTransform* arrow = ChildRect(*bgo.transform(), "Arrow")) {
            // The arrow sits on the background's edge nearest the strip, moved 7 units outwards.
            // Turning by -90 degrees makes an arrow that points down point left, and by 90 degrees
            // right.
            const vl::Vec2 a = pick(vl::Vec2{0.5f, 0}, vl::Vec2{0, 0.5f}, vl::Vec2{1, 0.5f});
            arrow->SetAnchorMin(a);
            arrow->SetAnchorMax(a);
            arrow->SetAnchoredPosition(pick(vl::Vec2{0, -7}, vl::Vec2{-7, 0}, vl::Vec2{7, 0}));
            arrow->gameObject()->transform()->SetLocalEulerAngles(
                {0, 0, pick(0.0f, -90.0f, 90.0f)});
        }
    }
    SetOptionsElementsOrder(newPosition != P::Left);
}

// Sibling indexes start at 1, so index 0 is not assigned here. Three buttons get 1, 2, 3 in
// chronological order and 3, 2, 1 otherwise; an empty entry is skipped but still uses up its
// number.
void TargetInfo::SetOptionsElementsOrder(bool chronological) {
    const int count = static_cast<int>(optionsButtons.size());
    for (int i = 0; i < count; ++i) {
        vl::GameObject* go = optionsButtons[static_cast<size_t>(i)].get();
        auto* rt = go ? go->GetComponent<vl::RectTransform>() : nullptr;
        if (rt) rt->SetSiblingIndex(chronological ? 1 + i : count - i);
    }
}

VL_REGISTER_TYPE(TargetInfo)

}  // namespace game
