// Named builders of node trees ("Prefs/HubRoom", "Prefs/badEffect", level
// templates). A resource path is only a key in this registry: loading never
// reaches the file system, so a path from data cannot open arbitrary files.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class Scene;
class SceneNode;

// Builds a fresh subtree under `parent` (nullptr = top level) and returns its root.
using TemplateBuilder = std::function<SceneNode*(Scene& scene, SceneNode* parent)>;

class Template {
 public:
  Template(std::string name, TemplateBuilder builder) : name_(std::move(name)), builder_(std::move(builder)) {}
  const std::string& Name() const { return name_; }
  SceneNode* Instantiate(Scene& scene, SceneNode* parent = nullptr) const;

 private:
  std::string name_;
  TemplateBuilder builder_;
};

class Templates {
 public:
  // ---- registering ----
  void Register(std::string path, TemplateBuilder builder);  // replaces an existing entry
  void Unregister(std::string_view path);

  // ---- loading ----
  // The template at `path`, or nullptr (logged with the path) when none.
  const Template* Load(std::string_view path) const;
  bool Has(std::string_view path) const;
  // Load + instantiate; nullptr when the path is unknown.
  SceneNode* Instantiate(std::string_view path, Scene& scene, SceneNode* parent = nullptr) const;

 private:
  std::map<std::string, Template, std::less<>> entries_;
};

}  // namespace platform
