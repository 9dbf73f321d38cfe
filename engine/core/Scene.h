#pragma once
#include <string>
#include <vector>

namespace vl {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: its name from the scene list and its root objects in order.
class Scene {
  public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    int handle() const { return handle_; }

  private:
    friend class World;
    friend class Transform;
    friend class SceneLoader;
    std::string name_;
    int buildIndex_ = -1;
    int handle_ = 0;
    bool loaded_ = false;
    bool hidden_ = false;  // templates' holding area, kept across loads
    std::vector<GameObject*> roots_;
};

}  // namespace vl
