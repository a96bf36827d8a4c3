// Shared by the physics tests: a component that writes down every trigger
// callback it hears, and a scene with helpers to place colliders and step.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

namespace platform::testing {

// Writes "<own node>+<other node>" on enter and "<own node>-<other node>" on
// exit, then runs the optional handler.
class TriggerLog : public Component {
 public:
  explicit TriggerLog(std::vector<std::string>& out) : out_(&out) {}
  std::function<void(TriggerLog&, Collider&)> onEnter, onExit;

 protected:
  void OnTriggerEnter(Collider& other) override {
    out_->push_back(Node().Name() + "+" + other.Node().Name());
    if (onEnter) onEnter(*this, other);
  }
  void OnTriggerExit(Collider& other) override {
    out_->push_back(Node().Name() + "-" + other.Node().Name());
    if (onExit) onExit(*this, other);
  }

 private:
  std::vector<std::string>* out_;
};

// Moves its node at a constant world velocity in every physics step, as the
// game's runner does.
class Mover : public Component {
 public:
  explicit Mover(Vec3 metresPerSecond) : velocity(metresPerSecond) {}
  Vec3 velocity;

 protected:
  void OnFixedStep() override { Node().Translate(velocity * GetTime().fixedDeltaTime, Space::World); }
};

struct PhysicsScene {
  std::vector<std::string> events;  // declared before the scene: outlives it
  Scene scene;

  // A node with a TriggerLog on it.
  SceneNode* Place(const std::string& name, Vec3 position, SceneNode* parent = nullptr) {
    SceneNode* node = scene.CreateNode(name, parent);
    node->SetPosition(position);
    node->AddComponent<TriggerLog>(events);
    return node;
  }
  template <class C, class... A>
  C* Add(SceneNode* node, bool trigger, A&&... args) {
    C* c = node->AddComponent<C>(std::forward<A>(args)...);
    c->isTrigger = trigger;
    return c;
  }
  void Step() { scene.Frame(0.02f); }  // exactly one physics step
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  PhysicsWorld& World() { return scene.System<PhysicsWorld>(); }
};

using Events = std::vector<std::string>;

// "G" and 3 make "G3". (Built by appending: GCC 12 warns falsely about
// "literal" + std::string.)
inline std::string Numbered(const char* prefix, int i) {
  std::string name(prefix);
  name += std::to_string(i);
  return name;
}

}  // namespace platform::testing
