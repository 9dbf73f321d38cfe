#include "engine/platform/SystemCursor.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace vl {

namespace {

struct State {
    std::vector<CursorImage> entries;  // handle h is entries[h - 1]
    // The SDL cursor made for the shown image. SDL frees every cursor when its video shuts
    // down, so it is only freed here while it is still the one SDL shows.
    SDL_Cursor* made = nullptr;
    SystemCursor::Handle current = SystemCursor::kSystemDefault;
    bool visible = true;
    std::uint64_t calls = 0;
};

State& S() {
    static State s;
    return s;
}

bool VideoUp() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

SDL_Cursor* MakeSdlCursor(const CursorImage& img) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(img.rgba.data()), img.width,
                                           img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Cursor* c = SDL_CreateColorCursor(surface, img.hotX, img.hotY);
    SDL_FreeSurface(surface);
    return c;
}

// Shows `next` (made here when `owned`) and frees the cursor made for the previous image.
void Show(State& s, SDL_Cursor* next, bool owned) {
    if (!next) return;  // keeps what is shown
    SDL_Cursor* shownBefore = SDL_GetCursor();
    SDL_SetCursor(next);
    if (s.made && s.made == shownBefore && s.made != next) SDL_FreeCursor(s.made);
    s.made = owned ? next : nullptr;
}

}  // namespace

SystemCursor::Handle SystemCursor::Create(CursorImage image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return kSystemDefault;
    image.hotX = std::clamp(image.hotX, 0, image.width - 1);
    image.hotY = std::clamp(image.hotY, 0, image.height - 1);
    S().entries.push_back(std::move(image));
    return static_cast<Handle>(S().entries.size());
}

void SystemCursor::Set(Handle handle) {
    State& s = S();
    if (handle < 0 || static_cast<std::size_t>(handle) > s.entries.size()) handle = kSystemDefault;
    s.current = handle;
    ++s.calls;
    if (!VideoUp()) return;
    if (handle == kSystemDefault)
        Show(s, SDL_GetDefaultCursor(), false);
    else
        Show(s, MakeSdlCursor(s.entries[static_cast<std::size_t>(handle) - 1]), true);
}

SystemCursor::Handle SystemCursor::Current() {
    return S().current;
}

const CursorImage* SystemCursor::ImageOf(Handle handle) {
    State& s = S();
    if (handle <= 0 || static_cast<std::size_t>(handle) > s.entries.size()) return nullptr;
    return &s.entries[static_cast<std::size_t>(handle) - 1];
}

void SystemCursor::SetVisible(bool visible) {
    State& s = S();
    s.visible = visible;
    ++s.calls;
    if (VideoUp()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool SystemCursor::Visible() {
    return S().visible;
}

std::uint64_t SystemCursor::Calls() {
    return S().calls;
}

void SystemCursor::Reset() {
    State& s = S();
    if (VideoUp()) {
        Show(s, SDL_GetDefaultCursor(), false);
        SDL_ShowCursor(SDL_ENABLE);
    }
    s.made = nullptr;
    s.entries.clear();
    s.current = kSystemDefault;
    s.visible = true;
    s.calls = 0;
}

}  // namespace vl
