// Sound players in a scene, heard by the recording mixer.
#include "game/audio/AmbientSource.h"
#include "game/audio/SoundPlayers.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

using SoundPlayers = TapFixture;

namespace {
// Passed as Level's last argument in the form of a JSON array's items, quoted and separated by
// commas. The name Missing, which the sequence test asks for, has no entry here.
const std::string kClips =
    R"("audio/sounds/Tap.wav","audio/sounds/Pop.wav","audio/sounds/Click.wav","audio/sounds/Wow.wav","audio/sounds/AmbientJungle.ogg")";
}

TEST_F(SoundPlayers, InOrderPlaysTheListRoundAndPlaySoundPlaysAtItsVolume) {
    Level(R"(,{"name":"Chimes","components":[{"type":"PlaySoundsInOrder","volume":0.5,"sounds":[
            {"name":"Tap","playAny":false},{"name":"Pop","playAny":false},{"name":"Click","playAny":false}]},
          {"type":"PlaySound","playIn3D":false,"sound":{"name":"Wow","playAny":false}}]},
          {"name":"Empty","components":[{"type":"PlaySoundsInOrder"}]})",
          kClips);
    auto* p = Get<PlaySoundsInOrder>("Chimes");
    // Five plays over three sounds show the wrap: after Tap, Pop and Click the fourth play is Tap
    // again and the fifth is Pop.
    for (int i = 0; i < 5; ++i) {
        p->Play();
        Step();
    }
    std::vector<std::string> names;
    for (const vl::PlayRecord& r : vl::Audio::Mixer().Records()) names.emplace_back(r.ClipName());
    EXPECT_EQ(names, (std::vector<std::string>{"Tap", "Pop", "Click", "Tap", "Pop"}));
    EXPECT_FLOAT_EQ(vl::Audio::Mixer().Records().front().volume, 0.5f);
    // Wow is not in the ordered list, so its count can only come from this second player on the
    // same object.
    Get<PlaySound>("Chimes")->Play();
    Step();
    EXPECT_EQ(Sounds("Wow"), 1);
    Get<PlaySoundsInOrder>("Empty")->Play();  // nothing, no crash
}

TEST_F(SoundPlayers, SequencePlaysOnceAtATimeAndEndsWithItsEvent) {
    Level(
        R"(,{"name":"Fanfare","components":[{"type":"PlaySoundSequence","startDelay":0.2,"sounds":[
            {"name":"Click","playAny":false},{"name":"Missing","playAny":false},{"name":"Pop","playAny":false}]}]})",
        kClips);
    auto* s = Get<PlaySoundSequence>("Fanfare");
    int ends = 0;
    s->onSequenceEnd.AddListener([&] { ++ends; });
    s->Play();
    // This call lands while the first run is still in its 0.2 s start delay. It must neither
    // restart the run nor queue another, or the counts below would be 2.
    s->Play();
    // Two seconds at 1/60 s a frame cover the delay and both clips. The entry without a clip has
    // to be passed over, or Pop and the end event would not come.
    Step(120);
    EXPECT_EQ(Sounds("Click"), 1);
    EXPECT_EQ(Sounds("Pop"), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(s->isPlaying);
}

TEST_F(SoundPlayers, MovementStartsTheLoopOnceAndIgnoresAShortStop) {
    Level(R"(,{"name":"Cart","components":[{"type":"PlaySoundOnMovement","ambientSource":{"ref":5},
            "soundOnMovementStart":{"name":"Click","playAny":false},"soundOnMovementStop":{"name":"Pop","playAny":false}}]},
          {"id":5,"name":"Rumble","components":[{"type":"AudioSource","outputGroup":"SpacialAmbient","maxDistance":100},
            {"type":"AmbientSource","maxTimeBetweenPlays":0,"sound":{"name":"AmbientJungle","playAny":false}}]})",
          kClips);
    // The first frame leaves the loop's object switched off, so finding it active later proves
    // that the cart's movement switched it on.
    Step();
    EXPECT_FALSE(Find("Rumble")->activeSelf());
    vl::Transform* t = Find("Cart")->transform();
    t->SetPosition({0.1f, 0, 0});
    Step();
    Step();  // stands still one frame
    t->SetPosition({0.2f, 0, 0});
    Step();
    EXPECT_TRUE(Find("Rumble")->activeSelf());
    EXPECT_EQ(Sounds("Click"), 1);
    EXPECT_EQ(Sounds("Pop"), 0) << "within 0.2 s of the start sound";
    // Half a second at rest: a stop that came too early is dropped, not played late.
    Step(30);
    EXPECT_EQ(Sounds("Pop"), 0);
    for (int i = 0; i < 20; ++i) {  // a third of a second on the move
        t->SetPosition({0.3f + 0.01f * static_cast<float>(i), 0, 0});
        Step();
    }
    // After that rest, moving again counts as a new start, so Click sounds a second time.
    EXPECT_EQ(Sounds("Click"), 2);
    // The first frame without a move comes about 0.33 s after the second start, past the 0.2 s
    // limit, so this stop is heard.
    Step();
    EXPECT_EQ(Sounds("Pop"), 1) << "stopping a while after the start sounds";
}

}  // namespace game::test
