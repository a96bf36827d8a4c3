// Makers of the props' shared resources; PropLibrary calls each once per
// scene. Models are centred on the item's middle (items) or stand on y = 0
// (scenery), face -z towards the chase camera and carry their colours as
// vertex colours, so one white material serves many of them.
#pragma once

#include <memory>

#include "content/props/prop_library.h"

namespace content {

// ---- items (prop_meshes_good.cpp, prop_meshes_food.cpp, prop_meshes_bad.cpp) ----
platform::Mesh MakeItemMesh(ItemKind kind);
platform::Mesh MakeStarMesh();
platform::Mesh MakeShoeMesh();
platform::Mesh MakeGemMesh();
platform::Mesh MakeCoinMesh();
platform::Mesh MakeCakeMesh();
platform::Mesh MakeBurgerMesh();
platform::Mesh MakeAppleMesh();
platform::Mesh MakeStrawberryMesh();
platform::Mesh MakeMudMesh();
platform::Mesh MakeTrashMesh();
platform::Mesh MakeBrokenMirrorMesh();
PropMaterial ItemMaterialKind(ItemKind kind);

// ---- scenery and effects (prop_meshes_scene.cpp) ----
platform::Mesh MakePropMesh(PropMesh mesh);

// ---- materials and sprites (prop_materials.cpp) ----
std::shared_ptr<platform::Material> MakePropMaterial(PropMaterial material);
std::shared_ptr<platform::Texture> MakePropSprite(PropSprite sprite);

}  // namespace content
