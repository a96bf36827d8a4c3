/*
 * Keeps node-tree builders by path and runs them on request. Instantiating by path goes through
 * Load, so an unknown path is logged and yields nullptr.
 */
#include "platform/templates/templates.h"

#include "platform/log/log.h"
#include "platform/scene/scene.h"

namespace platform {

SceneNode* Template::Instantiate(Scene& scene, SceneNode* parent) const {
  // Calling an empty std::function would throw.
  if (!builder_) return nullptr;
  return builder_(scene, parent);
}

void Templates::Register(std::string path, TemplateBuilder builder) {
  // Replacing assigns into the same map node, so a pointer from an earlier Load stays valid and
  // sees the new builder.
  entries_.insert_or_assign(path, Template(path, std::move(builder)));
}

void Templates::Unregister(std::string_view path) {
  if (auto it = entries_.find(path); it != entries_.end()) entries_.erase(it);
}

const Template* Templates::Load(std::string_view path) const {
  auto it = entries_.find(path);
  if (it == entries_.end()) {
    Log::Warning("templates", "no template registered at \"" + std::string(path) + "\"");
    return nullptr;
  }
  return &it->second;
}

bool Templates::Has(std::string_view path) const { return entries_.find(path) != entries_.end(); }

SceneNode* Templates::Instantiate(std::string_view path, Scene& scene, SceneNode* parent) const {
  const Template* t = Load(path);
  return t ? t->Instantiate(scene, parent) : nullptr;
}

}  // namespace platform
