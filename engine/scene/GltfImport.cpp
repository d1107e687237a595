/*
 * Converts glTF models into template JSON and writes object trees back out as glTF. On the way in,
 * importTemplate checks the size, lets tinygltf parse the bytes with restricted file callbacks,
 * and hands the model to an Importer, which walks the nodes, registers each primitive's mesh in
 * the shape library and emits JSON that names it. On the way out, an Exporter walks the objects,
 * gathering all vertex and index data in one byte array that becomes the file's only buffer after
 * the walk. Both directions negate Z and swap two corners of each triangle, so a change to one
 * needs the same change in the other.
 */
#include "engine/scene/GltfImport.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Access.h"
#include "engine/render/Shapes.h"
#include "platform/Objects.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"

namespace rm::engine::gltf {

using nlohmann::json;

namespace {

// Whole megabytes, rounded down: 32 << 20 bytes reads "32 MB" and one and a half megabytes reads
// "1 MB". Smaller sizes are given in bytes.
std::string mb(size_t bytes) {
  return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// External buffers are read only from the model's own folder, and never more than the cap.
struct FileAccess {
  std::filesystem::path dir;
  size_t maxBytes;
};

bool fileExists(const std::string& path, void*) { return std::filesystem::is_regular_file(path); }
std::string expandPath(const std::string& path, void*) { return path; }
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "writing is not allowed";
  return false;
}
// Called by the loader for each external file the model names; user is the FileAccess set up in
// importTemplate. A false return with err filled reports the refusal to the loader.
bool readInside(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  const auto* access = static_cast<const FileAccess*>(user);
  std::error_code ec;
  // Both paths are resolved first, so that symbolic links and ".." are gone before they are
  // compared. With the model in /m/a, "/m/a/../b.bin" becomes "/m/b.bin", whose relative path
  // "../b.bin" starts with ".." and is refused, while "/m/a/sub/b.bin" gives "sub/b.bin" and
  // passes.
  const auto full = std::filesystem::weakly_canonical(path, ec);
  const auto dir = std::filesystem::weakly_canonical(access->dir, ec);
  const auto rel = full.lexically_relative(dir);
  if (ec || rel.empty() || *rel.begin() == "..") {
    *err = "buffer file \"" + path + "\" lies outside the model's folder";
    return false;
  }
  // The size is asked before reading, so an oversized buffer is refused without being pulled into
  // memory.
  const auto size = std::filesystem::file_size(full, ec);
  if (ec || size > access->maxBytes) {
    *err = ec ? "cannot read buffer file \"" + rel.string() + "\""
              : "buffer file is larger than " + mb(access->maxBytes);
    return false;
  }
  std::ifstream in(full, std::ios::binary);
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
// Textures are not used yet: images are skipped rather than decoded.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
  // Reporting success lets a model with textures load; false would make the loader reject the
  // whole file.
  return true;
}

// Good for one build only: the visited set and the running totals are never reset, so a second
// build would report its first node as reached twice. It keeps a reference to the model, which
// must outlive it.
class Importer {
 public:
  Importer(const tinygltf::Model& m, std::string name, std::string material, const Limits& limits)
      : m_(m), name_(std::move(name)), material_(std::move(material)), limits_(limits) {}

  json build(const std::string& rootName) {
    json root = {{"name", rootName}, {"children", json::array()}};
    // A file without a default scene uses scene 0. If the file has no scenes at all, 0 < 0 is
    // false and the roots are worked out from the child lists instead.
    const int sceneIndex = m_.defaultScene >= 0 ? m_.defaultScene : 0;
    std::vector<int> roots;
    if (sceneIndex < static_cast<int>(m_.scenes.size())) {
      roots = m_.scenes[sceneIndex].nodes;
    } else {
      // No scene: every node that is nobody's child.
      std::set<int> children;
      for (const auto& n : m_.nodes) children.insert(n.children.begin(), n.children.end());
      for (int i = 0; i < static_cast<int>(m_.nodes.size()); ++i)
        if (!children.count(i)) roots.push_back(i);
    }
    for (int n : roots) root["children"].push_back(node(n, 0));
    return {{"object", root}};
  }

 private:
  // Throws without the file's label; importTemplate catches the error and puts the label in front.
  [[noreturn]] void fail(const std::string& what) { throw DataError(what); }

  // Builds the JSON of one node and, by recursion, of its subtree. The index is checked before it
  // is used, and the visited test comes before the recursion, so a cycle ends in an error rather
  // than endless descent.
  json node(int index, int depth) {
    if (index < 0 || index >= static_cast<int>(m_.nodes.size()))
      fail("node " + std::to_string(index) + " does not exist");
    // This also refuses a node shared by two parents, since glTF nodes must form strict trees.
    if (!visited_.insert(index).second)
      fail("node " + std::to_string(index) + " is reached twice (a cycle?)");
    // The count includes the node just added: with a limit of 4096, that many pass and the next
    // one fails.
    if (visited_.size() > limits_.maxNodes) fail("more than " + std::to_string(limits_.maxNodes) + " nodes");
    // Roots are at depth 0, so 65 levels are accepted. The bound keeps the recursion from using up
    // the stack.
    if (depth > 64) fail("nodes nest deeper than 64");
    const tinygltf::Node& n = m_.nodes[index];
    std::string name = n.name.empty() ? "Node" + std::to_string(index) : n.name;
    std::replace(name.begin(), name.end(), '/', '_');
    json j = {{"name", name}};
    pose(n, j);
    json components = json::array(), children = json::array();
    if (n.mesh >= 0) {
      if (n.mesh >= static_cast<int>(m_.meshes.size()))
        fail("node \"" + name + "\" names mesh " + std::to_string(n.mesh) + ", which does not exist");
      const auto& prims = m_.meshes[n.mesh].primitives;
      for (size_t p = 0; p < prims.size(); ++p) {
        json renderer = meshRenderer(n.mesh, static_cast<int>(p));
        // The first primitive sits on the node's own object and the others become children beside
        // the real child nodes. A node "Car" whose mesh has three primitives carries one renderer
        // itself and gains "Car.1" and "Car.2".
        if (p == 0)
          components.push_back(renderer);
        else
          children.push_back(
              {{"name", name + "." + std::to_string(p)}, {"components", json::array({renderer})}});
      }
    }
    for (int c : n.children) children.push_back(node(c, depth + 1));
    if (!components.empty()) j["components"] = components;
    if (!children.empty()) j["children"] = children;
    return j;
  }

  // glTF to ours: Z mirrored, so a point (x, y, z) is (x, y, -z) and a rotation (x, y, z, w) is (-x, -y, z,
  // w).
  void pose(const tinygltf::Node& n, json& j) {
    Vec3 t{0, 0, 0}, s{1, 1, 1};
    Quat q = Quat::identity();
    // A node gives either a matrix or separate translation, rotation and scale; a full matrix wins
    // here. glTF stores it column by column, so element (r, c) is at c * 4 + r, and the X
    // translation (0, 3) is entry 12.
    if (n.matrix.size() == 16) {
      Mat4 g;
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) g.at(r, c) = static_cast<float>(n.matrix[c * 4 + r]);
      const Mat4 mirror = Mat4::scale({1, 1, -1});
      // Mirroring on both sides converts the space the matrix takes points from as well as the one
      // it puts them in. Entries with exactly one index on Z change sign, such as the Z
      // translation at (2, 3), while (2, 2) is negated twice and keeps its value.
      const Mat4 ours = mirror * g * mirror;
      const Vec3 c0{ours.at(0, 0), ours.at(1, 0), ours.at(2, 0)},
          c1{ours.at(0, 1), ours.at(1, 1), ours.at(2, 1)}, c2{ours.at(0, 2), ours.at(1, 2), ours.at(2, 2)};
      t = {ours.at(0, 3), ours.at(1, 3), ours.at(2, 3)};
      // The length of each basis column is the scale along that axis. Lengths are never negative,
      // so a mirrored matrix has to be recognised separately, by its handedness.
      s = {c0.length(), c1.length(), c2.length()};
      // A negative triple product means the matrix mirrors. The flip goes to X because the
      // rotation below is built from the Y and Z columns alone, and so stays correct whatever the
      // sign of X.
      if (Vec3::dot(Vec3::cross(c0, c1), c2) < 0) s.x = -s.x;
      // The Z column serves as forward and the Y column as up, each divided by its length. If
      // either is almost zero there is no direction to take, and the rotation stays identity.
      if (s.y > 1e-9f && s.z > 1e-9f) q = Quat::lookRotation(c2 * (1 / s.z), c1 * (1 / s.y));
    } else {
      if (n.translation.size() == 3)
        t = {float(n.translation[0]), float(n.translation[1]), -float(n.translation[2])};
      if (n.rotation.size() == 4)
        q = {-float(n.rotation[0]), -float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
      if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    }
    // Covers both branches. The narrowing to float matters too: a double such as 1e300 has no
    // finite float and is caught here.
    for (float f : {t.x, t.y, t.z, s.x, s.y, s.z, q.x, q.y, q.z, q.w})
      if (!std::isfinite(f)) fail("node \"" + n.name + "\" has a transform that is not a number");
    // Only values that differ from the defaults are written, which keeps the template short.
    if (t != Vec3{0, 0, 0}) j["position"] = {t.x, t.y, t.z};
    if (!(q == Quat::identity())) {
      const Vec3 e = q.normalized().eulerAngles();
      j["rotation"] = {e.x, e.y, e.z};
    }
    if (s != Vec3{1, 1, 1}) j["scale"] = {s.x, s.y, s.z};
  }

  json meshRenderer(int mesh, int prim) {
    // The name under which the mesh is registered and by which the renderer finds it, so both uses
    // must agree: template "crate.glb", mesh 0, primitive 1 gives "crate.glb#0.1".
    const std::string source = name_ + "#" + std::to_string(mesh) + "." + std::to_string(prim);
    const tinygltf::Primitive& p = m_.meshes[mesh].primitives[prim];
    const std::string where = "mesh " + std::to_string(mesh) + " primitive " + std::to_string(prim);
    // tinygltf leaves the mode at -1 when it is unset, and glTF's default is triangles.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES)
      fail(where + ": only triangles are supported (mode " + std::to_string(p.mode) + ")");
    gfx::ShapeLibrary::instance().addImported(source, meshData(p, where));
    json r = {{"type", "MeshRenderer"}, {"shape", {{"kind", "Imported"}, {"source", source}}}};
    // The caller's material and the file's base colour are independent: the first names the
    // material, the second becomes the renderer's own colour. Either may be absent.
    if (!material_.empty()) r["material"] = material_;
    if (p.material >= 0) {
      if (p.material >= static_cast<int>(m_.materials.size()))
        fail(where + ": material " + std::to_string(p.material) + " does not exist");
      const auto& f = m_.materials[p.material].pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) r["color"] = {f[0], f[1], f[2], f[3]};
    }
    return r;
  }

  // The bytes of an accessor, checked to lie inside its buffer.
  struct Span {
    const unsigned char* data;
    size_t stride, count;
    int componentType;
  };
  // Follows accessor to buffer view to buffer, checking every index and range from the file before
  // a pointer is formed. The readers below do no bounds checks of their own and rely on this. The
  // result points into the model's buffer and holds only while the model lives.
  Span span(int index, int type, const std::string& what) {
    if (index < 0 || index >= static_cast<int>(m_.accessors.size()))
      fail(what + ": accessor " + std::to_string(index) + " does not exist");
    const tinygltf::Accessor& a = m_.accessors[index];
    if (a.sparse.isSparse) fail(what + ": sparse accessors are not supported");
    if (a.type != type) fail(what + ": wrong accessor type");
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m_.bufferViews.size()))
      fail(what + ": no buffer view");
    const tinygltf::BufferView& v = m_.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m_.buffers.size())) fail(what + ": no buffer");
    const auto& buf = m_.buffers[v.buffer].data;
    // For a view without an explicit stride this is the packed element size; an invalid stride
    // comes back as -1. Zero and negative values must be refused before the division below.
    const int stride = a.ByteStride(v);
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                     tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (stride <= 0 || size <= 0) fail(what + ": bad component type or stride");
    // Compared by subtraction, since adding offset and length could wrap round for huge values and
    // appear to fit.
    if (v.byteOffset > buf.size() || v.byteLength > buf.size() - v.byteOffset)
      fail(what + ": buffer view runs past its buffer");
    // The last element must end inside the view. Three packed vec3 floats in 36 bytes give (36 - 0
    // - 12) / 12 = 2, which count - 1 = 2 does not exceed; a fourth gives 3 and fails. If even one
    // element does not fit, the subtraction wraps to a huge number and the middle test passes, so
    // the last test is needed to catch it.
    if (a.count > 0 &&
        (a.byteOffset > v.byteLength || (a.count - 1) > (v.byteLength - a.byteOffset - size) / stride ||
         a.byteOffset + size > v.byteLength))
      fail(what + ": accessor runs past its buffer view");
    return {buf.data() + v.byteOffset + a.byteOffset, static_cast<size_t>(stride), a.count, a.componentType};
  }

  // Gathers count elements of n components into one packed array, stepping by the stride so
  // interleaved data works. With allowNormalized, which only texture coordinates use, whole
  // numbers are scaled to 0..1: byte 255 and short 65535 both give 1.
  std::vector<float> floats(const Span& s, int n, const std::string& what, bool allowNormalized) {
    std::vector<float> out(s.count * n);
    for (size_t i = 0; i < s.count; ++i)
      for (int k = 0; k < n; ++k) {
        const unsigned char* e = s.data + i * s.stride;
        float f = 0;
        if (s.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
          // Copied bytewise because the file's offsets need not be aligned for a float.
          std::memcpy(&f, e + 4 * k, 4);
        } else if (allowNormalized && s.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
          f = e[k] / 255.0f;
        } else if (allowNormalized && s.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
          uint16_t u;
          std::memcpy(&u, e + 2 * k, 2);
          f = u / 65535.0f;
        } else {
          fail(what + ": components must be floats");
        }
        if (!std::isfinite(f)) fail(what + ": a value is not a number");
        out[i * n + k] = f;
      }
    return out;
  }

  gfx::MeshData meshData(const tinygltf::Primitive& p, const std::string& where) {
    auto attr = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    if (attr("POSITION") < 0) fail(where + ": no POSITION attribute");
    const Span ps = span(attr("POSITION"), TINYGLTF_TYPE_VEC3, where + " POSITION");
    // The total runs over the whole build and is tested before the vertices are copied. A mesh
    // used by two nodes passes here twice and counts twice.
    vertices_ += ps.count;
    if (vertices_ > limits_.maxVertices)
      fail("more than " + std::to_string(limits_.maxVertices) + " vertices");
    const std::vector<float> pos = floats(ps, 3, where + " POSITION", false);
    std::vector<float> nor, uv;
    if (attr("NORMAL") >= 0) {
      const Span ns = span(attr("NORMAL"), TINYGLTF_TYPE_VEC3, where + " NORMAL");
      // The arrays are read in step with the positions below, so a shorter one would be read past
      // its end.
      if (ns.count != ps.count) fail(where + ": NORMAL and POSITION counts differ");
      nor = floats(ns, 3, where + " NORMAL", false);
    }
    if (attr("TEXCOORD_0") >= 0) {
      const Span us = span(attr("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, where + " TEXCOORD_0");
      if (us.count != ps.count) fail(where + ": TEXCOORD_0 and POSITION counts differ");
      uv = floats(us, 2, where + " TEXCOORD_0", true);
    }
    gfx::MeshData m;
    m.vertices.resize(ps.count);
    for (size_t i = 0; i < ps.count; ++i) {
      gfx::Vertex& v = m.vertices[i];
      // The Z flip matches the one in pose; normals get the same treatment so they keep pointing
      // out of the surface.
      v.position = {pos[3 * i], pos[3 * i + 1], -pos[3 * i + 2]};
      if (!nor.empty()) v.normal = Vec3{nor[3 * i], nor[3 * i + 1], -nor[3 * i + 2]}.normalized();
      if (!uv.empty()) v.uv = {uv[2 * i], uv[2 * i + 1]};
    }
    if (p.indices >= 0) {
      const Span is = span(p.indices, TINYGLTF_TYPE_SCALAR, where + " indices");
      indices_ += is.count;
      if (indices_ > limits_.maxIndices) fail("more than " + std::to_string(limits_.maxIndices) + " indices");
      m.indices.resize(is.count);
      for (size_t i = 0; i < is.count; ++i) {
        const unsigned char* e = is.data + i * is.stride;
        uint32_t k;
        if (is.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
          k = e[0];
        } else if (is.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
          uint16_t u;
          std::memcpy(&u, e, 2);
          k = u;
        } else if (is.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
          std::memcpy(&k, e, 4);
        } else {
          fail(where + ": indices must be unsigned integers");
        }
        // Checked here once, because the normal pass below uses the indices directly to reach
        // vertices.
        if (k >= ps.count)
          fail(where + ": index " + std::to_string(k) + " is past the " + std::to_string(ps.count) +
               " vertices");
        m.indices[i] = k;
      }
    } else {
      // Without indices the vertices are taken in order, three to a triangle, and count towards
      // the same index limit.
      indices_ += ps.count;
      if (indices_ > limits_.maxIndices) fail("more than " + std::to_string(limits_.maxIndices) + " indices");
      for (size_t i = 0; i < ps.count; ++i) m.indices.push_back(static_cast<uint32_t>(i));
    }
    if (m.indices.size() % 3) fail(where + ": the indices are not whole triangles");
    // Mirroring Z turns glTF's anticlockwise fronts into ours, which wind clockwise.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
    // Missing normals are the sum of the face normals around each vertex. The cross product is
    // left unnormalised, so larger triangles weigh more. This must follow the corner swap: glTF's
    // (0,0,0), (1,0,0), (0,1,0) faces +Z, and swapped it gives a cross product of (0, 0, -1), the
    // mirrored direction.
    if (nor.empty()) {
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        gfx::Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                    &c = m.vertices[m.indices[i + 2]];
        const Vec3 n = Vec3::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
      }
      // A sum of zero, as from triangles without area, has no direction to normalise and falls
      // back to up.
      for (gfx::Vertex& v : m.vertices)
        v.normal = v.normal.sqrLength() > 0 ? v.normal.normalized() : Vec3::up();
    }
    return m;
  }

  const tinygltf::Model& m_;
  std::string name_, material_;
  Limits limits_;
  std::set<int> visited_;
  size_t vertices_ = 0, indices_ = 0;
};

}  // namespace

// The match is case-sensitive, and something must precede the ending: "crate.glb" is a model name,
// "crate.GLB" and a bare ".glb" are not.
bool isModelName(const std::string& n) {
  auto ends = [&n](const std::string& s) {
    return n.size() > s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0;
  };
  return ends(".gltf") || ends(".glb");
}

json importTemplate(const std::filesystem::path& file, const std::string& templateName,
                    const std::string& label, const std::string& material, const Limits& limits) {
  // Declared to return json although it always throws, so that "return fail(...)" fits a function
  // returning json.
  auto fail = [&label](const std::string& what) -> json { throw DataError(label + ": " + what); };
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return fail("cannot read the file");
  if (size > limits.maxFileBytes) return fail("the file is larger than " + mb(limits.maxFileBytes));
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fewer or more bytes than the reported size mean the read failed midway or the file changed
  // meanwhile.
  if (bytes.size() != size) return fail("cannot read the file");

  tinygltf::TinyGLTF loader;
  // The loader holds a pointer to this, so it must stay alive until loading is done.
  FileAccess access{file.parent_path(), limits.maxFileBytes};
  loader.SetFsCallbacks({&fileExists, &expandPath, &readInside, &refuseWrite, &access});
  loader.SetImageLoader(&skipImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  bool ok = false;
  // The content decides, not the extension: a binary file starts with the four bytes "glTF".
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  try {
    if (binary)
      ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()),
                                       file.parent_path().string());
    else
      ok = loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<unsigned>(bytes.size()), file.parent_path().string());
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    // The loader may report several lines; only the first is kept, because the error is meant to
    // be one line.
    std::string first = err.substr(0, err.find('\n'));
    if (first.empty()) first = "not a glTF 2.0 file";
    return fail(first);
  }
  try {
    return Importer(model, templateName, material, limits).build(file.stem().string());
  } catch (const DataError& e) {
    return fail(e.what());
  }
}

// ---- export ----

namespace {

// Collects one glTF model during a walk of the object tree. The two maps give repeated shapes and
// colours the index of the entry already made, so they are stored once.
struct Exporter {
  tinygltf::Model model;
  std::vector<unsigned char> bytes;
  std::map<std::string, int> meshes;     // by shape key
  std::map<std::string, int> materials;  // by colour

  // Appends a block to the shared bytes and returns its view index. The start is padded to a
  // multiple of four, as glTF wants offsets aligned to the component size: after 6 bytes the next
  // block starts at 8.
  int view(const void* data, size_t size, int target) {
    while (bytes.size() % 4) bytes.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = bytes.size();
    v.byteLength = size;
    v.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
    model.bufferViews.push_back(v);
    return static_cast<int>(model.bufferViews.size() - 1);
  }
  int accessor(int view, int componentType, int type, size_t count) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
  }

  int mesh(const std::string& key, const gfx::MeshData& data) {
    if (auto it = meshes.find(key); it != meshes.end()) return it->second;
    std::vector<float> pos, nor, uv;
    // The bounds start inverted so that the first vertex replaces both. glTF requires them on the
    // POSITION accessor.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi = -lo;
    for (const gfx::Vertex& v : data.vertices) {
      const Vec3 p{v.position.x, v.position.y, -v.position.z};
      lo = Vec3::min(lo, p);
      hi = Vec3::max(hi, p);
      pos.insert(pos.end(), {p.x, p.y, p.z});
      nor.insert(nor.end(), {v.normal.x, v.normal.y, -v.normal.z});
      uv.insert(uv.end(), {v.uv.x, v.uv.y});
    }
    std::vector<uint32_t> idx = data.indices;
    // Undoes the clockwise winding, the reverse of the swap done on import.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    const size_t n = data.vertices.size();
    p.attributes["POSITION"] = accessor(view(pos.data(), pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    // Must directly follow the POSITION accessor, since back() is whichever accessor was added
    // last.
    model.accessors.back().minValues = {lo.x, lo.y, lo.z};
    model.accessors.back().maxValues = {hi.x, hi.y, hi.z};
    p.attributes["NORMAL"] = accessor(view(nor.data(), nor.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                      TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    p.attributes["TEXCOORD_0"] = accessor(view(uv.data(), uv.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, n);
    p.indices = accessor(view(idx.data(), idx.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                         TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, idx.size());
    tinygltf::Mesh m;
    m.primitives.push_back(p);
    model.meshes.push_back(m);
    return meshes[key] = static_cast<int>(model.meshes.size() - 1);
  }

  // Colours are matched by their text to four decimals, so 0.50001 and 0.50004 both read "0.5000"
  // and share one material.
  int material(Color c) {
    char key[64];
    std::snprintf(key, sizeof key, "%.4f %.4f %.4f %.4f", c.r, c.g, c.b, c.a);
    if (auto it = materials.find(key); it != materials.end()) return it->second;
    tinygltf::Material m;
    m.name = "Colour" + std::to_string(model.materials.size());
    m.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
    // Set explicitly because glTF's default is 1, fully metallic.
    m.pbrMetallicRoughness.metallicFactor = 0.0;
    model.materials.push_back(m);
    return materials[key] = static_cast<int>(model.materials.size() - 1);
  }

  // Adds the object and its subtree to the model and returns its index. The pose is converted with
  // the same sign changes as on import, and defaults are left out.
  int node(const GameObject& go) {
    tinygltf::Node n;
    n.name = go.name();
    const Transform& t = go.transform();
    const Vec3 p = t.localPosition(), s = t.localScale();
    const Quat q = t.localRotation();
    if (p != Vec3{0, 0, 0}) n.translation = {p.x, p.y, -p.z};
    if (!(q == Quat::identity())) n.rotation = {-q.x, -q.y, q.z, q.w};
    if (s != Vec3{1, 1, 1}) n.scale = {s.x, s.y, s.z};
    if (const auto* r = go.getComponent<MeshRenderer>()) {
      const int id = Access::shapeId(*r);
      // A positive id is a shape in the library, keyed by its description; anything else is a
      // built-in primitive, keyed by its number.
      const std::string key =
          id > 0 ? gfx::shapes::key(r->shape()) : "primitive " + std::to_string(int(r->mesh));
      const gfx::MeshData data = id > 0 ? gfx::ShapeLibrary::instance().mesh(id)
                                        : gfx::mesh::primitive(static_cast<gfx::Primitive>(r->mesh));
      Color c = r->color;
      // The renderer's colour is multiplied by the material's into the single base colour glTF
      // has: 0.5 over 0.8 gives 0.4.
      if (const Material* mat = r->material.get()) {
        const Color base = mat->getColor("_Color");
        c = {c.r * base.r, c.g * base.g, c.b * base.b, c.a * base.a};
      }
      // glTF keeps the material on the mesh: one mesh per shape and colour.
      const int colour = material(c);
      n.mesh = mesh(key + "|" + std::to_string(colour), data);
      // On a mesh found in the map this writes the same value again, since the colour is part of
      // the key.
      model.meshes[n.mesh].primitives[0].material = colour;
    }
    // The index is fixed before the children are added behind it. They can make the vector
    // reallocate, so the node is looked up again by index each time rather than held by reference.
    const int index = static_cast<int>(model.nodes.size());
    model.nodes.push_back(n);
    for (const Transform* child : t.children()) {
      const int c = node(child->gameObject());
      model.nodes[index].children.push_back(c);
    }
    return index;
  }
};

}  // namespace

bool exportModel(const GameObject& root, const std::filesystem::path& file, std::string* error) {
  Exporter x;
  x.model.asset.version = "2.0";
  x.model.asset.generator = "Rescue Missions model exporter";
  tinygltf::Scene scene;
  scene.nodes.push_back(x.node(root));
  x.model.scenes.push_back(scene);
  x.model.defaultScene = 0;
  // Added after the walk, when the bytes are complete; the views already refer to it as buffer 0.
  tinygltf::Buffer b;
  b.data = x.bytes;
  x.model.buffers.push_back(b);
  std::ostringstream out;
  tinygltf::TinyGLTF writer;
  // The flags ask for indented text rather than binary. Writing to memory first means a failure
  // here leaves an existing file untouched.
  if (!writer.WriteGltfSceneToStream(&x.model, out, true, false)) {
    if (error) *error = "cannot write glTF";
    return false;
  }
  std::ofstream f(file, std::ios::binary);
  f << out.str();
  // One test covers both steps, since a stream that failed to open also fails the write.
  if (!f) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace rm::engine::gltf
