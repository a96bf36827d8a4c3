// The whole headless game of tests/game with what collecting needs on top:
// a collider on the heroine, four look models, small stand-ins for the three
// burst templates the content registers, and helpers that put items and
// clouds where she stands (a trigger she already overlaps is entered at the
// next physics step, so no run is needed).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/effects_manager.h"
#include "game/game_world.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "track/bad_cloud.h"
#include "track/collectible.h"

namespace game_test {

// A burst template: a node with a one-shot emitter that does not play by itself.
inline void RegisterBurst(platform::Templates& templates, std::string_view path) {
  templates.Register(std::string(path), [name = std::string(path)](platform::Scene& scene, platform::SceneNode* parent) {
    platform::SceneNode* node = scene.CreateNode(name, parent);
    auto* e = node->AddComponent<platform::ParticleEmitter>();
    e->playOnAwake = false;
    e->looping = false;
    e->durationS = 0.5f;
    return node;
  });
}

inline void RegisterBurstStandIns(platform::Templates& templates) {
  RegisterBurst(templates, game::EffectsManager::DRESS_CHANGE_EFFECT_PATH);
  RegisterBurst(templates, game::EffectsManager::STAR_PARTS_EFFECT_PATH);
  RegisterBurst(templates, game::EffectsManager::BAD_EFFECT_PATH);
}

class CollectWorld {
 public:
  explicit CollectWorld(WorldOptions options = {}) : w(options) {
    RegisterBurstStandIns(w.game.Templates());
    platform::SceneNode& her = w.heroine->Node();
    auto* body = her.AddComponent<platform::SphereCollider>(0.4f);
    body->center = {0, 0.5f, 0};
    auto mesh = std::make_shared<platform::Mesh>(platform::MakeBox({0.4f, 1.6f, 0.3f}));
    for (int i = 0; i < game::ORLENNA_STAGE_COUNT; ++i) {
      platform::SceneNode* model = w.game.Scene().CreateNode("Look" + std::to_string(i), &her);
      model->AddComponent<platform::MeshRenderer>(mesh, platform::Material::Create(platform::shader::Lit));
      w.heroine->_models[i] = model;
    }
    w.game.Step(2);  // start-up to the main menu
  }

  platform::Scene& Scene() { return w.game.Scene(); }
  // Frames up to and including the next one that runs a physics step (0.02 s
  // steps skip some 1/60 s frames), so a trigger she now overlaps is entered.
  void StepWithPhysics() {
    const double before = Scene().GetTime().fixedTime;
    for (int i = 0; i < 3 && Scene().GetTime().fixedTime == before; ++i) w.game.Step();
  }
  game::PlayerController& Her() { return *w.heroine; }
  game::EffectsManager& Effects() { return *w.manager->EffectsManager(); }

  // An item whose trigger covers where she stands now, `dz` metres ahead.
  game::Collectible* Item(game::CollectibleType type, float value, float dz = 0) {
    platform::SceneNode* node = Scene().CreateNode("Item" + std::to_string(++made_));
    node->SetPosition(Her().Node().Position() + platform::Vec3{0, 0.5f, dz});
    node->AddComponent<platform::BoxCollider>(platform::Vec3{1, 2, 1})->isTrigger = true;
    auto* item = node->AddComponent<game::Collectible>();
    item->_type = type;
    item->_value = value;
    return item;
  }

  // A cloud over `at`: trigger on its own node, the visible cloud and the
  // rain below it as children. `material` is what its template carries.
  game::BadCloud* Cloud(platform::Vec3 at, std::shared_ptr<platform::Material> material, float value = 1) {
    platform::SceneNode* node = Scene().CreateNode("Cloud" + std::to_string(++made_));
    node->SetPosition(at);
    node->AddComponent<platform::BoxCollider>(platform::Vec3{1, 3, 1})->isTrigger = true;
    platform::SceneNode* look = Scene().CreateNode("CloudLook", node);
    auto* renderer = look->AddComponent<platform::MeshRenderer>(
        std::make_shared<platform::Mesh>(platform::MakeSphere(0.5f)), std::move(material));
    platform::SceneNode* rainNode = Scene().CreateNode("Rain", node);
    auto* rain = rainNode->AddComponent<platform::ParticleEmitter>();
    auto* cloud = node->AddComponent<game::BadCloud>();
    cloud->_cloudRenderer = renderer;
    cloud->_rainEmitter = rain;
    cloud->_affectValue = value;
    return cloud;
  }

  GameWorld w;

 private:
  int made_ = 0;
};

}  // namespace game_test
