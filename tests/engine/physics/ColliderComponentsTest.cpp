// Collider components in a scene: the press query through them, kept in step with transforms.
#include <gtest/gtest.h>

#include <array>

#include "engine/physics/Colliders2D.h"
#include "tests/testkit/SceneFixture.h"

namespace vl::test {
namespace {

// Builds scenes from JSON and queries them through Physics2D, so the components' own upkeep of the
// collider world is tested too.
class ColliderComponents : public SceneFixture {
  protected:
    void SetUp() override {
        // The base set-up runs first. The collider types must be registered before a test calls
        // Load, because the scenes refer to them by name.
        SceneFixture::SetUp();
        Physics2D::RegisterTypes();
    }
    // Returns the names of the hit objects in hit order, for a ray from z -10 with reach 100. The
    // buffer has 16 entries and the span is not checked, so cap must not exceed 16.
    std::vector<std::string> Hits(Vec2 p, size_t cap = 10) {
        std::array<Collider2D*, 16> buf{};
        const size_t n = Physics2D::RaycastPoint(p, -10, 100, std::span(buf.data(), cap));
        std::vector<std::string> names;
        for (size_t i = 0; i < n; ++i) names.push_back(buf[i]->gameObject()->name());
        return names;
    }
};

TEST_F(ColliderComponents, PressQueryFindsOverlappingCollidersNearestFirst) {
    Load(R"({"objects":[
      {"name":"Back","position":[0,0,5],"components":[{"type":"BoxCollider2D","size":[4,4]}]},
      {"name":"Front","position":[0,0,1],"components":[{"type":"CircleCollider2D","radius":1}]},
      {"name":"Tie","position":[0,0,5],"components":[{"type":"BoxCollider2D","size":[2,2]}]},
      {"name":"Off","position":[0,0,0],"components":[{"type":"BoxCollider2D","enabled":false}]},
      {"name":"Sleeping","active":false,"components":[{"type":"BoxCollider2D"}]},
      {"name":"Tri","position":[10,0,0],"components":[{"type":"PolygonCollider2D",
         "points":[[0,0],[2,0],[0,2]]}]}]})");
    // Front is at distance 11, Back and Tie both at 15, and the tie keeps the order of the scene.
    // The disabled and the inactive object stay out.
    EXPECT_EQ(Hits({0.5f, 0.5f}), (std::vector<std::string>{"Front", "Back", "Tie"}));
    // The point is 2.12 from the centre, outside the circle of radius 1, and beyond Tie's half
    // size of 1 but within Back's 2.
    EXPECT_EQ(Hits({1.5f, 1.5f}), (std::vector<std::string>{"Back"}));
    EXPECT_EQ(Hits({10.5f, 0.5f}), (std::vector<std::string>{"Tri"}));
    EXPECT_TRUE(Hits({11.5f, 1.5f}).empty());  // outside the triangle's slanted edge
    EXPECT_EQ(Hits({0.5f, 0.5f}, 2).size(), 2u);
}

TEST_F(ColliderComponents, MovesDisablingAndDestructionAreSeenByTheNextQuery) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"BoxCollider2D"}]},
                        {"name":"Parent","children":[{"name":"Kid","position":[0,0,2],
                          "components":[{"type":"BoxCollider2D"}]}]}]})");
    Find("A")->transform()->SetPosition({5, 5, 0});
    EXPECT_EQ(Hits({5, 5}), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Hits({0, 0}), (std::vector<std::string>{"Kid"}));
    // A parent's move carries its child's collider along.
    Find("Parent")->transform()->SetPosition({-3, 0, 0});
    EXPECT_EQ(Hits({-3, 0}), (std::vector<std::string>{"Kid"}));
    Find("A")->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_TRUE(Hits({5, 5}).empty());
    // Enabled again first, so that the empty result below is due to the destruction and not to the
    // disabled state.
    Find("A")->GetComponent<BoxCollider2D>()->SetEnabled(true);
    world->Destroy(Find("A"));
    EXPECT_TRUE(Hits({5, 5}).empty());  // dead at once, before it is freed
    Step();
    EXPECT_TRUE(Hits({5, 5}).empty());
    // Deactivating the parent also takes the child's collider out of the queries.
    Find("Parent")->SetActive(false);
    EXPECT_TRUE(Hits({-3, 0}).empty());
}

}  // namespace
}  // namespace vl::test
