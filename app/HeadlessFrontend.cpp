/*
 * Stands in for a window in runs without one: events, drawing and frame end do nothing and closing
 * is never requested, so the frame loop stops only at its limits or on a quit request.
 */
#include "app/Frontend.h"
#include "engine/core/Log.h"

namespace vl {

namespace {
class HeadlessFrontend : public Frontend {
  public:
    void PumpEvents(World&, InputState&) override {}
    void Render(World&) override {}
    void EndFrame() override {}
    bool CloseRequested() const override { return false; }
    void Shutdown(World&) override {}
    bool Capture(const std::string&) override {
        Log::Error("a headless run has no picture to capture");
        return false;
    }
};
}  // namespace

std::unique_ptr<Frontend> MakeHeadlessFrontend(const Options&) {
    Log::Info("headless run: no window, audio goes to the recording sink");
    return std::make_unique<HeadlessFrontend>();
}

}  // namespace vl
