// glTF 2.0 models as templates: a template name ending in ".gltf" or ".glb" (a file under
// assets/templates/) builds the file's node tree as objects with their transforms and mesh
// renderers. Meshes go to the shape library as imported shapes, so each is uploaded once and its
// copies are drawn instanced. glTF is right-handed and ours is left-handed: Z is mirrored and the
// triangles turned. The exporter writes shaped models the same way back, which is how the
// game's own sample files are made (see docs/models.md).
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace rm {
class GameObject;
}

namespace rm::engine::gltf {

// What one file may hold; more is refused rather than loaded.
struct Limits {
  size_t maxFileBytes = 32u << 20;
  size_t maxVertices = 250000;  // over every primitive of the file
  size_t maxIndices = 750000;
  size_t maxNodes = 4096;
};

bool isModelName(const std::string& templateName);  // ends in ".gltf" or ".glb"

// The template document ({"object": {...}}) of the file, its meshes registered under
// "<templateName>#<mesh>.<primitive>". Mesh renderers get `material` (when not empty) tinted with
// each glTF material's base colour. Throws DataError "<label>: <what is wrong>".
nlohmann::json importTemplate(const std::filesystem::path& file, const std::string& templateName,
                              const std::string& label, const std::string& material,
                              const Limits& limits = {});

// Writes the mesh renderers under `root` (shaped parts and primitives) as one glTF 2.0 text file
// with its buffer embedded: a node per object, a mesh per distinct shape, a material per colour.
bool exportModel(const GameObject& root, const std::filesystem::path& file, std::string* error);

}  // namespace rm::engine::gltf
