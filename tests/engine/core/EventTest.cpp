// Events owned by the publisher: weak subscriptions that end with their owner or handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "tests/testkit/SceneFixture.h"

namespace vl {
namespace {

using Events = test::SceneFixture;

TEST_F(Events, PublishingToNobodyDoesNothing) {
    Event<int> e;
    EXPECT_FALSE(e.HasSubscribers());
    e.Publish(1);
    Event<> none;
    none.Publish();
    EXPECT_EQ(none.SubscriberCount(), 0u);
}

TEST_F(Events, AComponentSubscriptionEndsWhenTheComponentIsDestroyed) {
    Load(R"({"objects":[{"name":"A"},{"name":"B"}]})");
    Event<int> e;
    std::vector<std::string> heard;
    GameObject* a = world->Find("A");
    GameObject* b = world->Find("B");
    e.Subscribe(*a, [&](int v) { heard.push_back("A" + std::to_string(v)); });
    e.Subscribe(*b, [&](int v) { heard.push_back("B" + std::to_string(v)); });
    e.Publish(1);
    world->Destroy(a);
    e.Publish(2);  // A is marked destroyed: it hears nothing more, even before the memory goes
    Step();
    e.Publish(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"A1", "B1", "B2", "B3"}));
    EXPECT_EQ(e.SubscriberCount(), 1u);
    e.Unsubscribe(*b);
    EXPECT_FALSE(e.HasSubscribers());
}

TEST_F(Events, AHandleSubscriptionEndsWithTheHandleAndMovesWithIt) {
    Event<> e;
    int calls = 0;
    Subscription kept;
    {
        Subscription s = e.Subscribe([&] { ++calls; });
        e.Publish();
        kept = std::move(s);
    }
    e.Publish();  // moved out before the scope ended: still subscribed
    EXPECT_TRUE(kept.Active());
    kept.Reset();
    e.Publish();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(e.HasSubscribers());
}

TEST_F(Events, SubscribersMayChangeTheListWhileItIsPublished) {
    Event<> e;
    std::vector<std::string> heard;
    Subscription late;
    Subscription second;
    Subscription first = e.Subscribe([&] {
        heard.push_back("first");
        second.Reset();  // ended during the publish: not called again
        if (!late.Active()) late = e.Subscribe([&] { heard.push_back("late"); });
    });
    second = e.Subscribe([&] { heard.push_back("second"); });
    e.Publish();  // the late one is first called by the next publish
    e.Publish();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "late"}));
}

}  // namespace
}  // namespace vl
