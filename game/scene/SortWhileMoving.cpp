/*
 * Gives a moving sprite or character a new sorting order on each LateUpdate. Without reference
 * renderers, the depth sorting in LevelTools decides; with them, the order goes just below the
 * lowest or just above the highest of those it overlaps. A walker, if there is one, is told after
 * each pass. The debug toggle keeps its own list of saved orders and shares no state with the
 * sorter.
 */
#include "game/scene/SortWhileMoving.h"

#include <climits>

#include "game/core/KeyInput.h"
#include "game/core/Sett.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterWalker.h"

namespace game {

namespace {
// Adds in long long, so an order near the int limits saturates instead of overflowing: INT_MAX
// plus 1 stays INT_MAX.
int Offset(int v, int d) {
    const long long r = static_cast<long long>(v) + d;
    return static_cast<int>(r > INT_MAX ? INT_MAX : (r < INT_MIN ? INT_MIN : r));
}
}  // namespace

void SortWhileMoving::Reflect(vl::TypeBuilder<SortWhileMoving>& b) {
    b.Field("relativeToRenderers", &SortWhileMoving::relativeToRenderers)
        .Field("relativePush", &SortWhileMoving::relativePush);
    // After every mover and pose override, before the renderers are copied for drawing.
    b.Band(vl::UpdateBand::DepthSort);
}

void SortWhileMoving::SetRenderers(const LevelTools::Renderers& renderers, bool push) {
    relativeToRenderers = renderers;
    relativePush = push;
}

void SortWhileMoving::Start() {
    spriteRenderer = GetComponent<vl::SpriteRenderer>();
    character = GetComponent<Character>();
    walker = GetComponent<CharacterWalker>();
}

void SortWhileMoving::LateUpdate() {
    Sort();
}

void SortWhileMoving::Sort() {
    SortGroupAndSprite();
    // The group's order has moved: a walker re-orders the parts for its heading.
    if (CharacterWalker* w = walker.get()) w->OnSort();
}

void SortWhileMoving::SortGroupAndSprite() {
    Character* c = character.get();
    if (relativeToRenderers.empty()) {
        if (c)
            LevelTools::SortCharacterDepth(c);
        else
            LevelTools::SortDepth(spriteRenderer.get());
        return;
    }
    const LevelTools::Renderers& found =
        c ? LevelTools::OverlappingInto(c, relativeToRenderers)
          : LevelTools::OverlappingInto(spriteRenderer.get(), relativeToRenderers);
    bool any = false;
    // Starts at the far limit so that the first live renderer replaces it. With orders 7 and 12, a
    // push takes 7 and gives a sprite 6 or a character 2; otherwise 12 is taken and either gets
    // 13.
    int v = relativePush ? INT_MAX : INT_MIN;
    for (const auto& r : found)
        if (vl::SpriteRenderer* s = r.get()) {
            any = true;
            v = relativePush ? std::min(v, s->sortingOrder) : std::max(v, s->sortingOrder);
        }
    // With nothing overlapped the previous order stays; v still holds its starting limit and must
    // not be written.
    if (!any) return;
    tmpSortOrder = v;
    if (c)
        // Pushed behind: below all five inner steps of the figure.
        LevelTools::SetCharacterSortOrder(c, Offset(v, relativePush ? -5 : 1));
    else if (vl::SpriteRenderer* s = spriteRenderer.get())
        s->sortingOrder = Offset(v, relativePush ? -1 : 1);
}

void SortingFlattener::Reflect(vl::TypeBuilder<SortingFlattener>& b) {
    b.Method("ToggleEverythingSorted", &SortingFlattener::ToggleEverythingSorted);
}

void SortingFlattener::Update() {
    if (!Sett::ings || !Sett::ings->enableDebugShortkeys) return;
    if (KeyInput::GetKey(SDLK_LCTRL) && KeyInput::GetKeyDown(SDLK_s)) ToggleEverythingSorted();
}

void SortingFlattener::ToggleEverythingSorted() {
    vl::World* w = vl::World::Current();
    if (!w) return;
    // The flag picks the direction and keeps a second flatten from saving zeros over the real
    // orders. Renderers created while flattened are not in the list, so restoring leaves them
    // alone.
    if (!sortFlattened) {
        auto all = w->FindObjectsOfType<vl::SpriteRenderer>(true);
        sortedObjects.clear();
        for (vl::SpriteRenderer* s : all) {
            sortedObjects.emplace_back(s, s->sortingOrder);
            s->sortingOrder = 0;
        }
        sortFlattened = true;
    } else {
        for (const auto& [ref, order] : sortedObjects)
            if (vl::SpriteRenderer* s = ref.get()) s->sortingOrder = order;
        sortedObjects.clear();
        sortFlattened = false;
    }
}

VL_REGISTER_TYPE(SortWhileMoving)
VL_REGISTER_TYPE(SortingFlattener)

}  // namespace game
