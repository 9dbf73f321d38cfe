#pragma once
// The running world's clock and random numbers, for code that has no world at hand. Without a
// running world the clock reads 0 and the random number is the middle of its range.
namespace game {

class FrameTools {
  public:
    // Seconds of game time.
    static double Now();
    // Seconds of game time the current frame covers.
    static float DeltaTime();
    // A number in [0, 1) from the world's random source (seeded runs repeat).
    static float Random01();
};

}  // namespace game
