/*
 * Reads clip files through ClipLibrary and checks what they do to a figure, without playing them.
 * Most checks call SampleOn, which applies the tracks to the object and its children at a given
 * time, and then read the transforms, renderer and probe. The figures have an empty state list, so
 * no animator state writes to the same parts. The last test covers loading itself: which files are
 * refused, which tracks and events are dropped, and how often that is logged.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/anim/AnimFixture.h"

namespace vl::test {
namespace {

class Clips : public AnimFixture {};

// Brings angles above 180 down to negative ones, so that 350 compares as -10.
float ZDegrees(Transform* t) {
    float z = t->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
}

// Hermite keys are written as time, value, in tangent, out tangent; leaving the tangents out makes
// them flat, so Foot eases from 0 to 1 and back.
TEST_F(Clips, TracksInterpolateConstantLinearAndHermite) {
    WriteFile("anim/move.json", R"({"length": 2, "tracks": [
      {"path": "", "property": "position", "keys": [[0, [0, 0]], [1, [2, 4]], [2, [2, 0]]]},
      {"path": "Arm", "property": "rotation", "interpolation": "hermite",
       "keys": [[0, 0, 0, 90], [1, 45, 0, 0]]},
      {"path": "Leg", "property": "scale", "interpolation": "constant",
       "keys": [[0, [1, 1]], [0.5, [2, 3]], [1.5, [1, 1]]]},
      {"path": "Leg/Foot", "property": "position", "interpolation": "hermite",
       "keys": [[0, [0, 0]], [1, [1, 1]], [2, [0, 0]]]}]})");
    LoadObjects(Figure("Fig", 0, "[]"));
    auto clip = ClipLibrary::Get("anim/move.json");
    ASSERT_NE(clip, nullptr);
    // The file gives no name, so the clip takes the file name without folder and extension.
    EXPECT_EQ(clip->name, "move");
    GameObject* fig = Find("Fig");
    struct Row {
        float t;
        Vec3 pos;
        float armDeg;
        Vec3 legScale;
        float footX;
    } rows[] = {
        {0, {0, 0, 0}, 0, {1, 1, 1}, 0},
        {0.5f, {1, 2, 0}, 0.125f * 90 + 0.5f * 45, {2, 3, 1}, 0.5f},  // h10·90 + h01·45
        {1, {2, 4, 0}, 45, {2, 3, 1}, 1},
        {1.5f, {2, 2, 0}, 45, {1, 1, 1}, 0.5f},
        {2, {2, 0, 0}, 45, {1, 1, 1}, 0},
        {9, {2, 0, 0}, 45, {1, 1, 1}, 0},  // sampling clamps into the clip
    };
    // In the row at 0.5 the arm stands at 11.25 + 22.5 = 33.75 degrees. The constant track has
    // already switched there, because a key counts from its exact time on. After its last key at 1
    // the arm holds 45.
    for (const Row& r : rows) {
        clip->SampleOn(fig, r.t);
        const Vec3 p = fig->transform()->localPosition();
        EXPECT_NEAR(p.x, r.pos.x, 1e-4f) << r.t;
        EXPECT_NEAR(p.y, r.pos.y, 1e-4f) << r.t;
        EXPECT_NEAR(ZDegrees(Find("Fig/Arm")->transform()), r.armDeg, 1e-3f) << r.t;
        const Vec3 s = Find("Fig/Leg")->transform()->localScale();
        EXPECT_NEAR(s.x, r.legScale.x, 1e-5f) << r.t;
        EXPECT_NEAR(s.y, r.legScale.y, 1e-5f) << r.t;
        EXPECT_EQ(s.z, 1) << r.t;  // two values leave z alone
        EXPECT_NEAR(Find("Fig/Leg/Foot")->transform()->localPosition().x, r.footX, 1e-4f) << r.t;
    }
}

TEST_F(Clips, RendererObjectAndFieldTracks) {
    WriteFile("anim/look.json", R"({"length": 1, "tracks": [
      {"path": "Arm", "property": "sprite", "keys": [[0, "art/demo.png#Bird"], [0.5, "art/demo.png#Rock"]]},
      {"path": "Arm", "property": "color", "keys": [[0, [1, 0, 0, 1]], [1, "#0000ff00"]]},
      {"path": "Arm", "property": "alpha", "keys": [[0, 1], [1, 0.5]]},
      {"path": "Arm", "property": "flipX", "keys": [[0, false], [0.5, true]]},
      {"path": "Arm", "property": "enabled", "keys": [[0, true], [0.75, false]]},
      {"path": "Leg", "property": "active", "keys": [[0, 1], [0.25, 0]]},
      {"path": "Arm", "property": "field", "component": "AnimProbe", "field": "amount",
       "keys": [[0, 0], [1, 10]]}]})");
    LoadObjects(Figure("Fig", 0, "[]"));
    auto clip = ClipLibrary::Get("anim/look.json");
    ASSERT_NE(clip, nullptr);
    // A track with a fault would be left out, so seven means that all of them were understood.
    ASSERT_EQ(clip->tracks.size(), 7u);
    GameObject* fig = Find("Fig");
    auto* arm = Get<SpriteRenderer>("Fig/Arm");
    // Just after the start, before any of the switching keys at 0.25, 0.5 and 0.75.
    clip->SampleOn(fig, 0.1f);
    EXPECT_EQ(arm->sprite, "art/demo.png#Bird");
    EXPECT_FALSE(arm->flipX);
    EXPECT_TRUE(arm->enabled());
    EXPECT_TRUE(Find("Fig/Leg")->activeSelf());
    clip->SampleOn(fig, 0.5f);
    EXPECT_EQ(arm->sprite, "art/demo.png#Rock");
    // Halfway from red to blue. The colour track by itself would give an alpha of 0.5; the alpha
    // track, going from 1 to 0.5, overwrites it with 0.75. Sprite, flip and active state do not
    // blend but change at their keys.
    EXPECT_NEAR(arm->color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(arm->color.b, 0.5f, 1e-5f);
    EXPECT_NEAR(arm->color.a, 0.75f, 1e-5f);  // the alpha track comes after the colour
    EXPECT_TRUE(arm->flipX);
    EXPECT_FALSE(Find("Fig/Leg")->activeSelf());
    EXPECT_NEAR(Get<AnimProbe>("Fig/Arm")->amount, 5, 1e-5f);
    clip->SampleOn(fig, 0.8f);
    EXPECT_FALSE(arm->enabled());
    EXPECT_EQ(log->Count(LogLevel::Warning, "anim"), 0) << log->Dump();
}

TEST_F(Clips, BadFilesWarnOnceAndBadTracksAreLeftOut) {
    WriteFile("anim/broken.json", "{ not json");
    WriteFile("anim/nolength.json", R"({"tracks": []})");
    // Five thousand nested lists must be refused like any other bad file, not exhaust the stack of
    // whatever walks them.
    WriteFile("anim/deep.json", R"({"length": 1, "tracks": )" + std::string(5000, '[') +
                                    std::string(5000, ']') + "}");
    // One fault per entry: an unknown property, keys out of order, two values for a rotation, a
    // field track that names no field, an event past the end and an event without a time. The last
    // track alone is sound.
    WriteFile("anim/mixed.json", R"({"length": 1, "tracks": [
      {"property": "wobble", "keys": [[0, 1]]},
      {"property": "position", "keys": [[0.5, [0, 0]], [0.2, [1, 1]]]},
      {"property": "rotation", "keys": [[0, [1, 2]]]},
      {"property": "field", "keys": [[0, 1]]},
      {"property": "rotation", "keys": [[0, 0], [1, 90]]}],
      "events": [{"time": 3, "method": "Step"}, {"method": "Step"}]})");
    const char* none[] = {"anim/broken.json", "anim/nolength.json", "anim/deep.json",
                          "anim/missing.json", "../outside.json"};
    // Asking twice shows that a failure is remembered too: both calls return null, yet just one
    // log line names the path.
    for (const char* p : none) {
        EXPECT_EQ(ClipLibrary::Get(p), nullptr) << p;
        EXPECT_EQ(ClipLibrary::Get(p), nullptr) << p;
        int naming = 0;
        for (const LogLine& l : log->Lines()) naming += l.context == p;
        EXPECT_EQ(naming, 1) << p << "\n" << log->Dump();
    }
    log->Clear();
    auto mixed = ClipLibrary::Get("anim/mixed.json");
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->tracks.size(), 1u);
    ASSERT_EQ(mixed->events.size(), 1u);
    EXPECT_EQ(mixed->events[0].time, 1);  // moved to the end
    // Four tracks left out, one event moved from 3 to the clip's end at 1, and one event dropped
    // make six warnings.
    EXPECT_EQ(log->Count(LogLevel::Warning, "anim/mixed.json"), 6) << log->Dump();
    EXPECT_EQ(ClipLibrary::Get("anim/mixed.json"), mixed);  // loaded once, shared
}

}  // namespace
}  // namespace vl::test
