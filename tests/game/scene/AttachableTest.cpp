// Attachable stations and the creator, linked into small machines in a scene.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "game/scene/Attachable.h"
#include "tests/game/scene/SceneLifeFixture.h"

namespace game::test {
namespace {

using Attachables = SceneLife;

// Creator -> belt (red (0,0) to green (1,0)) -> switch -> [destroyer, hold]; a recorder.
constexpr const char* kMachine = R"({"objects":[
  {"name":"Box","position":[9,9,0],"scale":0.5,"components":[{"type":"SpriteRenderer"}]},
  {"name":"Rec","components":[{"type":"Recorder","id":9}]},
  {"name":"Creator","components":[{"type":"Creator","id":1,"objectToCreate":{"ref":100},
    "objectToAttachTo":{"ref":2},"maxObjectCount":2,"cooldown":0.5}]},
  {"name":"Belt","components":[{"type":"AttachableConveyor","id":2,"speed":1,
    "greenPoint":[1,0],"redPoint":[0,0],"attachableAfterGreen":{"ref":3}}]},
  {"name":"Switch","components":[{"type":"AttachableRedirector","id":3,"directions":[
    {"attachingObject":{"ref":4}},{"attachingObject":{"ref":5}}]}]},
  {"name":"Bin","components":[{"type":"AttachableDestroy","id":4,"creatorsToNotify":[{"ref":1}]}]},
  {"name":"Shelf","components":[{"type":"AttachableHold","id":5}]}]})";

// The scene text gives Box no id, yet Creator's objectToCreate refers to 100, so that reference
// resolves only in the string returned here. Tests have to start this result and not kMachine
// itself.
std::string Machine() {
    std::string s = kMachine;
    // The template is referred to by its object id.
    s.replace(s.find(R"({"name":"Box")"), 1, R"({"id":100,)");
    return s;
}

// Follows one box round the whole circle: creator, belt, switch, destroyer, pool and creator
// again. The switch is then turned to the shelf, so boxes stay alive and the creator's limit of
// two comes into play.
TEST_F(Attachables, ABoxRidesFromTheCreatorThroughTheSwitchIntoThePool) {
    Start(Machine());
    auto* creator = Get<Creator>("Creator");
    auto* belt = Get<AttachableConveyor>("Belt");
    EXPECT_FALSE(Find("Box")->activeSelf());  // the template hides
    creator->CreateObject();                  // within the cooldown of the level start: nothing
    EXPECT_TRUE(creator->createdObjects.empty());
    // These 31 frames outlast the creator's cooldown of 0.5, which also runs from the level start.
    // Each later Step(31) in this test is there for the same reason: without it the next
    // CreateObject would be ignored.
    Step(31);
    creator->CreateObject();
    ASSERT_EQ(creator->createdObjects.size(), 1u);
    // The raw pointer is kept through the trip into the pool. Comparing it later shows that the
    // creator hands out the same object, not a fresh copy of the template.
    vl::Transform* box = creator->createdObjects[0].get();
    EXPECT_EQ(box->position(), vl::Vec3(0, 0, 0));
    EXPECT_TRUE(belt->Carries(box));
    // Counted while the first box exists. The same count after the second creation proves that
    // taking a box from the pool adds no object to the world.
    const size_t objects = world->objectCount();
    float lastX = 0;
    // The limit of 70 frames makes a belt that never lets go fail the next check and not hang the
    // test. lastX is read before each Step, so after the loop it holds the position from just
    // before the hand-over frame.
    for (int i = 0; i < 70 && belt->Carries(box); ++i) {
        lastX = box->position().x;
        Step();
    }
    EXPECT_FALSE(belt->Carries(box));
    // Handed on from just short of the end, not moved on that frame.
    EXPECT_LT(box->position().x, 1.0f);
    // Equal to the x read before the last Step: in the frame of the hand-over the belt passes the
    // box on without moving it first.
    EXPECT_EQ(box->position().x, lastX);
    // The destroyer gave it back to its creator, which hands the same object out again.
    EXPECT_FALSE(box->gameObject()->activeSelf());
    // The box has changed lists: it is no longer among createdObjects and counts as pooled. This
    // is what frees a place below maxObjectCount.
    EXPECT_EQ(creator->pooledCount(), 1);
    EXPECT_TRUE(creator->createdObjects.empty());
    creator->CreateObject();
    ASSERT_EQ(creator->createdObjects.size(), 1u);
    EXPECT_EQ(creator->createdObjects[0].get(), box);
    EXPECT_TRUE(box->gameObject()->activeSelf());
    // The box was handed on near x = 1, so being at the red point again shows that a pooled object
    // is placed anew when it is handed out. Its scale is still the template's 0.5.
    EXPECT_EQ(box->position(), vl::Vec3(0, 0, 0));
    EXPECT_EQ(box->localScale(), vl::Vec3(0.5f));
    EXPECT_EQ(world->objectCount(), objects);
    // At its maximum it creates again only after one of its objects was given back.
    Get<AttachableRedirector>("Switch")->ToggleDirection();  // to the shelf: kept, not destroyed
    // One box is already out from the call above. The first CreateObject after this wait makes the
    // second, and the one after the next wait is refused by maxObjectCount 2, although the
    // cooldown has passed.
    Step(31);
    creator->CreateObject();
    Step(31);
    creator->CreateObject();
    EXPECT_EQ(creator->createdObjects.size(), 2u);
    // Long enough for the later of the two boxes to finish the belt as well, so both have reached
    // the shelf.
    Step(80);
    EXPECT_EQ(Get<AttachableHold>("Shelf")->heldTransforms.size(), 2u);
    // One of them destroyed elsewhere: the creator no longer counts it.
    world->Destroy(Get<AttachableHold>("Shelf")->heldTransforms[0]->gameObject());
    // Destroying a held box goes past the creator's pool, unlike the trip through Bin. The two
    // objects expected below are the survivor on the shelf and one new copy, made after another
    // cooldown.
    Step(31);
    creator->CreateObject();
    EXPECT_EQ(creator->createdObjects.size(), 2u);
}

// The belt has automatic set to false, so the crate moves only through Move, and a negative
// argument drives it from x = 0.5 towards the red point at 0. It is on the belt from the start
// through the load list, without any Attach call.
TEST_F(Attachables, ABeltRunBackwardsHandsItsLoadToTheRedSide) {
    Start(R"({"objects":[
      {"id":10,"name":"Crate","position":[0.5,0,0]},
      {"name":"Belt","components":[{"type":"AttachableConveyor","automatic":false,"speed":1,
        "greenPoint":[1,0],"redPoint":[0,0],"attachableAfterRed":{"ref":5},"load":[{"ref":10}]}]},
      {"name":"Back","components":[{"type":"AttachableHold","id":5}]},
      {"name":"Lost","components":[{"type":"AttachableConveyor"}]}]})");
    // This comes from Lost, which names a station for neither end. Belt names only the red one,
    // which is the end this test drives to.
    EXPECT_TRUE(log->Contains("Missing attachable after green and red!"));
    auto* belt = Get<AttachableConveyor>("Belt");
    EXPECT_TRUE(belt->Carries(Find("Crate")->transform()));
    // The crate has half a unit to go at speed 1, and 40 frames are more than that takes. The Move
    // calls left over after the hand-over run on an empty belt.
    for (int i = 0; i < 40; ++i) {
        Step();
        belt->Move(-1);
    }
    EXPECT_FALSE(belt->Carries(Find("Crate")->transform()));
    ASSERT_EQ(Get<AttachableHold>("Back")->heldTransforms.size(), 1u);
    // The crate is handed over just before it reaches the red point, so x is still above 0, the
    // mirror image of the hand-over at the green end.
    EXPECT_GT(Pos("Crate").x, 0.0f);
    belt->Move(0);  // neither end: nothing
}

TEST_F(Attachables, DistributerAlternatesBranchesAndHoldsPushInOrder) {
    Start(R"({"objects":[
      {"id":10,"name":"A"},{"id":11,"name":"B"},{"id":12,"name":"C"},{"id":13,"name":"D"},
      {"name":"Fwd","components":[{"type":"AttachableHold","id":1}]},
      {"name":"B0","components":[{"type":"AttachableHold","id":2,"nextAttachable":{"ref":1}}]},
      {"name":"B1","components":[{"type":"AttachableHold","id":3}]},
      {"name":"Dist","components":[{"type":"AttachableDistributer","forwardAttachable":{"ref":1},
        "branches":[{"ref":2},{"ref":3}],"objCountToBranch":1}]}]})");
    auto* d = Get<AttachableDistributer>("Dist");
    // With objCountToBranch 1 each object goes to a branch and the branch changes every time: A to
    // B0, B to B1, C to B0, D to B1. Nothing is left for the forward station, and B0 holds A
    // before C.
    for (const char* n : {"A", "B", "C", "D"}) d->Attach(Find(n)->transform());
    auto* b0 = Get<AttachableHold>("B0");
    EXPECT_TRUE(Get<AttachableHold>("Fwd")->heldTransforms.empty());
    ASSERT_EQ(b0->heldTransforms.size(), 2u);
    EXPECT_EQ(b0->heldTransforms[0].get(), Find("A")->transform());
    EXPECT_EQ(b0->heldTransforms[1].get(), Find("C")->transform());
    EXPECT_EQ(Get<AttachableHold>("B1")->heldTransforms.size(), 2u);
    // Push hands on one object, the one held longest. A moves to Fwd through nextAttachable while
    // C stays behind.
    b0->Push();
    ASSERT_EQ(b0->heldTransforms.size(), 1u);
    EXPECT_EQ(Get<AttachableHold>("Fwd")->heldTransforms[0].get(), Find("A")->transform());
}

TEST_F(Attachables, DisablerHidesUntilReleasedAndTellsWhenEmpty) {
    Start(R"({"objects":[
      {"id":10,"name":"A"},{"id":11,"name":"B"},
      {"name":"Rec","components":[{"type":"Recorder","id":9}]},
      {"name":"Out","components":[{"type":"AttachableHold","id":1}]},
      {"name":"Hider","components":[{"type":"AttachableDisabler","nextAttachable":{"ref":1},
        "onEmpty":[{"target":{"ref":9},"method":"Note","arg":"empty"}],
        "onAlreadyEmpty":[{"target":{"ref":9},"method":"Note","arg":"already"}],
        "onAttach":[{"target":{"ref":9},"method":"Note","arg":"attach"}]}]}]})");
    auto* h = Get<AttachableDisabler>("Hider");
    vl::GameObject* a = Find("A");
    vl::GameObject* b = Find("B");
    // Releasing from a station that holds nothing raises onAlreadyEmpty and not onEmpty. The next
    // line compares the whole list of notes, so this has to come before the first Attach, which
    // adds a note of its own.
    h->EnableFirst();
    EXPECT_EQ(Recorder::notes, std::vector<std::string>{"already"});
    h->Attach(a->transform());
    h->Attach(b->transform());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(h->currentValue(), 0.0f);  // written at the end of the frame
    Step();
    // Two objects are hidden, yet the value is 1: it tells whether something is held and is no
    // count.
    EXPECT_EQ(h->currentValue(), 1.0f);
    h->EnableFirst();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(Get<AttachableHold>("Out")->heldTransforms[0].get(), a->transform());
    // This releases B, the last one, so onEmpty fires once. The count for onAlreadyEmpty stays at
    // the one from the start, and currentValue keeps its old 1 until the frame ends.
    h->EnableFirst();
    EXPECT_EQ(Recorder::Count("empty"), 1);
    EXPECT_EQ(Recorder::Count("already"), 1);
    EXPECT_EQ(h->currentValue(), 1.0f);
    Step();
    EXPECT_EQ(h->currentValue(), 0.0f);
    // Destroyed while hiding something, it shows it again.
    h->Attach(a->transform());
    // A is inside again from the Attach just before. The Step lets the destruction take effect
    // before its activeSelf is checked.
    world->Destroy(h->gameObject());
    Step();
    EXPECT_TRUE(a->activeSelf());
    // Unloaded with its level while it hides something: no error, nothing touched after free.
    Start(R"({"objects":[{"id":10,"name":"C"},{"name":"Hider","components":[
      {"type":"AttachableDisabler","id":1}]},{"name":"Later","components":[{"type":"AttachableHold",
      "load":[{"ref":10}],"nextAttachable":{"ref":1},"pushOnAttach":true}]}]})");
    // C starts in the load of Later. After this call it has gone on to Hider, which hides it, so
    // the level is left with an object still held.
    Get<AttachableHold>("Later")->Push();
    EXPECT_FALSE(Find("C")->activeSelf());
    // Starting an empty scene unloads station and hidden object together. The error count covers
    // the whole unload, where Hider can no longer count on C being there.
    Start(R"({"objects":[]})");
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0);
}

TEST_F(Attachables, SwitchWrapsPickupCarriesAndTeleporterMoves) {
    world->SetContentRoot(VL_CONTENT_DIR);
    vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
    Start(R"({"objects":[
      {"id":10,"name":"A"},
      {"name":"Out","components":[{"type":"AttachableHold","id":1}]},
      {"name":"Arrow","components":[{"type":"SpriteRenderer","id":7}]},
      {"name":"Switch","components":[{"type":"AttachableRedirector","arrowRenderer":{"ref":7},
        "directions":[{"arrow":"art/demo.png#Rock"},{"arrow":"art/demo.png#Bird"},
                      {"arrow":"art/demo.png#Flower"}]}]},
      {"name":"Crane","position":[2,0,0],"components":[{"type":"SpriteRenderer","sortingOrder":5},
        {"type":"AttachablePickup","id":2,"redPickupLocation":[0,0],"greenDropLocation":[3,0],
         "attachableAfterGreen":{"ref":3},"sortOnPickup":true}]},
      {"name":"Tele","position":[0,5,1],"components":[{"type":"AttachableTeleporter","id":3,
        "positionToTeleportTo":[1,1],"nextObjectToAttachTo":{"ref":1},"teleportAfterRandomDelay":false}]}]})");
    auto* s = Get<AttachableRedirector>("Switch");
    auto* arrow = Get<vl::SpriteRenderer>("Arrow");
    // Three directions, starting at 0: the toggles select 1, 2 and then 0 again, which gives Bird,
    // Flower, Rock. The arrow's sprite follows each toggle at once, without a Step.
    for (const char* expected : {"Bird", "Flower", "Rock"}) {
        s->ToggleDirection();
        EXPECT_EQ(arrow->currentSprite()->name, expected);
    }
    EXPECT_EQ(s->currentDirection, 0);
    // The pickup loads at its pickup place and drops at the drop place, then the teleporter
    // moves the object and hands it on.
    auto* crane = Get<AttachablePickup>("Crane");
    vl::Transform* a = Find("A")->transform();
    // Placed at the crane's own x of 2. Attach alone does not load it; the crane takes it as a
    // child during the next Step.
    a->SetPosition({2, -1, 0});
    crane->Attach(a);
    Step();
    EXPECT_EQ(crane->carryingObject.get(), a);
    EXPECT_EQ(a->parent(), Find("Crane")->transform());
    EXPECT_EQ(Get<vl::SpriteRenderer>("Crane")->sortingOrder, 5);
    // The test moves the crane by hand. It ends 3.1 units from its start at x = 2, just past the 3
    // given as greenDropLocation, and the next Step drops the load.
    Find("Crane")->transform()->SetPosition({5.1f, 0, 0});
    Step();
    EXPECT_FALSE(crane->carryingObject);
    EXPECT_EQ(a->parent(), nullptr);
    // The teleporter stands at (0,5,1) and positionToTeleportTo is (1,1), an offset from it: 0+1,
    // 5+1, and z taken from the teleporter. With the random delay off, the hop and the hand-over
    // to Out happen in the same Step as the drop.
    EXPECT_EQ(a->position(), vl::Vec3(1, 6, 1));
    EXPECT_EQ(Get<AttachableHold>("Out")->heldTransforms.size(), 1u);
}

// S1 and S2 point at each other, and so do H1 and H2, so one Attach would call itself without end.
// The hand-over depth is what stops it, and the object is dropped where it is.
TEST_F(Attachables, AHandOverLoopIsCutWithOneWarning) {
    Start(R"({"objects":[
      {"id":10,"name":"A","position":[3,4,0]},
      {"name":"S1","components":[{"type":"AttachableRedirector","id":1,"directions":[{"attachingObject":{"ref":2}}]}]},
      {"name":"S2","components":[{"type":"AttachableRedirector","id":2,"directions":[{"attachingObject":{"ref":1}}]}]},
      {"name":"H1","components":[{"type":"AttachableHold","id":3,"pushOnAttach":true,"nextAttachable":{"ref":4}}]},
      {"name":"H2","components":[{"type":"AttachableHold","id":4,"pushOnAttach":true,"nextAttachable":{"ref":3}}]}]})");
    vl::Transform* a = Find("A")->transform();
    Get<AttachableRedirector>("S1")->Attach(a);
    Get<AttachableRedirector>("S1")->Attach(a);
    // The depth is shared by all stations through a static function, so it must be back at 0 after
    // a cut loop. Anything left over would count against the next, harmless hand-over.
    EXPECT_EQ(Attachable::handOverDepth(), 0);
    // Two objects were sent into the same loop but it is reported once. The loop of holds below
    // adds its own warning, which makes 2.
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "hand-over loop"), 1);
    EXPECT_EQ(Pos("A"), vl::Vec3(3, 4, 0));
    // Two holds that push on arrival: dropped as well, and neither keeps a stale entry.
    Get<AttachableHold>("H1")->Attach(a);
    EXPECT_TRUE(Get<AttachableHold>("H1")->heldTransforms.empty());
    EXPECT_TRUE(Get<AttachableHold>("H2")->heldTransforms.empty());
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "hand-over loop"), 2);
}

TEST_F(Attachables, MatchFlipRandomAndEventStationsHandOn) {
    Start(R"({"objects":[
      {"id":10,"name":"A","components":[{"type":"SpriteRenderer"}]},{"id":11,"name":"B"},
      {"name":"Rec","components":[{"type":"Recorder","id":9}]},
      {"name":"Out","components":[{"type":"AttachableHold","id":1}]},
      {"name":"Dock","components":[{"type":"AttachableEvent","id":2,
        "onAttach":[{"target":{"ref":2},"method":"ParentObjectToThisTransform","dynamic":true},
                    {"target":{"ref":9},"method":"Note","arg":"docked"}]}]},
      {"name":"Any","components":[{"type":"AttachableRandomNext","id":3,
        "objectsToAttachTo":[{"ref":1},{"ref":1}]}]},
      {"name":"Flip","components":[{"type":"AttachableSpriteFlip","id":4,"nextAttachable":{"ref":3}}]},
      {"name":"Match","components":[{"type":"AttachableMatch","match":{"ref":10},"nextAttachable":{"ref":4},
        "onMatch":[{"target":{"ref":9},"method":"Note","arg":"match"}]}]}]})");
    vl::Transform* a = Find("A")->transform();
    vl::Transform* b = Find("B")->transform();
    auto* match = Get<AttachableMatch>("Match");
    // The chain is Match, Flip, Any, Out. B is not the awaited object but is handed on all the
    // same, and having no sprite to flip does not stop it either. Both choices of Any are Out, so
    // the random pick cannot change the result.
    match->Attach(b);
    match->Attach(a);
    EXPECT_EQ(Recorder::Count("match"), 1);  // only for the object it waits for
    EXPECT_TRUE(Get<vl::SpriteRenderer>("A")->flipX);
    EXPECT_EQ(Get<AttachableHold>("Out")->heldTransforms.size(), 2u);
    // A disabled random-next drops what it gets.
    Get<AttachableRandomNext>("Any")->SetEnabled(false);
    Get<AttachableRandomNext>("Any")->Attach(a);
    EXPECT_EQ(Get<AttachableHold>("Out")->heldTransforms.size(), 2u);
    // The event station hands the object itself to its dynamic callbacks.
    Get<AttachableEvent>("Dock")->Attach(b);
    // The entry marked dynamic received B as its argument, so the station parented B to itself,
    // while Note beside it still got its fixed text "docked".
    EXPECT_EQ(b->parent(), Find("Dock")->transform());
    EXPECT_EQ(Recorder::Count("docked"), 1);
}

TEST_F(Attachables, CarriedObjectsDrawJustInFrontOfTheMachinePartsTheyOverlap) {
    // The squares need their real sprites here, because the sorting depends on which renderers
    // overlap. The content root must be set before Start loads them.
    world->SetContentRoot(VL_CONTENT_DIR);
    vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
    Start(R"({"objects":[
      {"id":10,"name":"Crate","position":[0.2,0,0],"components":[
        {"type":"SpriteRenderer","sprite":"art/demo.png#White"}]},
      {"id":11,"name":"Far","position":[0.2,30,0],"components":[
        {"type":"SpriteRenderer","sprite":"art/demo.png#White","sortingOrder":-4}]},
      {"name":"Belt","components":[{"type":"SpriteRenderer","sprite":"art/demo.png#White","sortingOrder":30},
        {"type":"AttachableConveyor","automatic":false,"attachableAfterGreen":{"ref":2}}]},
      {"name":"Crane","position":[0.2,0,0],"components":[{"type":"SpriteRenderer","sortingOrder":20},
        {"type":"AttachablePickup","id":2,"sortOnPickup":true,"pullOnSort":false}]}]})");
    auto* belt = Get<AttachableConveyor>("Belt");
    belt->Attach(Find("Crate")->transform());
    belt->Attach(Find("Far")->transform());
    // The machine's parts are the belt (order 30) and the station after it (the crane, 20):
    // in front of the highest it overlaps.
    EXPECT_EQ(Get<vl::SpriteRenderer>("Crate")->sortingOrder, 31);
    EXPECT_EQ(Get<vl::SpriteRenderer>("Far")->sortingOrder, -4);  // overlaps nothing: kept
    // The pickup puts what it carries behind itself without pullOnSort.
    vl::Transform* crate = Find("Crate")->transform();
    auto* crane = Get<AttachablePickup>("Crane");
    crane->Attach(crate);
    Step();
    ASSERT_EQ(crane->carryingObject.get(), crate);
    // One below the crane's own order, 20 - 1 = 19. This replaces the 31 which the belt had given
    // the crate.
    EXPECT_EQ(crate->GetComponent<vl::SpriteRenderer>()->sortingOrder, 19);
}

// Each object leaves out a reference its station needs, and the messages are already logged when
// Start returns. C2 does name a station and lacks only objectToCreate, so its later CreateObject
// has to end quietly.
TEST_F(Attachables, MissingNextStationsAreReported) {
    Start(R"({"objects":[
      {"name":"M","components":[{"type":"AttachableMatch"}]},
      {"name":"R","components":[{"type":"AttachableRandomNext"}]},
      {"name":"T","components":[{"type":"AttachableTeleporter"}]},
      {"name":"P","components":[{"type":"AttachablePickup"}]},
      {"name":"C","components":[{"type":"Creator"}]},
      {"name":"C2","components":[{"type":"Creator","objectToAttachTo":{"ref":1}}]},
      {"name":"H","components":[{"type":"AttachableHold","id":1}]}]})");
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "Missing any attachable!"), 2);
    EXPECT_TRUE(log->Contains("no nextObjectToAttachTo!"));
    EXPECT_TRUE(log->Contains("Missing attachable after green!"));
    EXPECT_TRUE(log->Contains("Missing attachable - C"));
    EXPECT_TRUE(log->Contains("Missing the original object!"));
    Get<Creator>("C2")->CreateObject();  // nothing to copy: nothing happens
    EXPECT_TRUE(Get<AttachableHold>("H")->heldTransforms.empty());
}

}  // namespace
}  // namespace game::test
