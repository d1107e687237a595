// glTF models: a shaped model written by the exporter comes back through the importer with its
// node tree, poses, meshes and colours; bad files give one error naming the file and the fault.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Access.h"
#include "engine/render/Shapes.h"
#include "engine/scene/GltfImport.h"
#include "platform/Game.h"
#include "support/TempDir.h"
#include "support/TestGame.h"

using namespace rm;
using nlohmann::json;
using rm::engine::Access;

namespace {

// Both the shapes in kBuoy and the fallback name given to importTemplate use "Paint", so the name
// checked on import is one the game really has.
const char* kMaterials = R"({"Paint": {"colors": {"_Color": "#ffffff"}}})";

// A buoy: a lathed float, a pole and a lamp, one of them turned and scaled.
const char* kBuoy = R"({"objects": [{"name": "Buoy", "position": [1, 2, 3], "children": [
  {"name": "Float", "components": [{"type": "MeshRenderer", "material": "Paint", "color": [0.9, 0.2, 0.1, 1],
    "shape": {"kind": "Lathe", "points": [[0, -0.4], [0.5, -0.2], [0.6, 0.1], [0, 0.2]], "segments": 16}}]},
  {"name": "Pole", "position": [0, 0.8, 0.25], "rotation": [10, 30, 0], "scale": [1, 2, 1],
   "components": [{"type": "MeshRenderer", "material": "Paint",
    "shape": {"kind": "Cylinder", "radius": 0.06, "height": 0.6, "segments": 8}}], "children": [
    {"name": "Lamp", "position": [0, 0.35, 0], "components": [{"type": "MeshRenderer", "material": "Paint",
      "color": [1, 0.9, 0.3, 1], "shape": {"kind": "RoundedBox", "size": [0.2, 0.2, 0.2], "radius": 0.05}}]}]}]}]})";

// Packs three bytes into 24 bits and writes them as four letters of six bits each. A short last
// group counts its absent bytes as zero and marks them with '='. The single byte 0x01 gives v =
// 0x010000, so the letters have indices 0 and 16 and the result is "AQ==".
std::string base64(const std::vector<unsigned char>& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    // The size checks keep the last group from reading past the end of the input. Shifts bind
    // tighter than |, so each byte lands in its own eight bits.
    uint32_t v = in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
    out += t[v >> 18 & 63];
    out += t[v >> 12 & 63];
    // The 44-byte buffers used below leave two bytes after 14 full groups, so their text is 60
    // characters long and ends in one '='.
    out += i + 1 < in.size() ? t[v >> 6 & 63] : '=';
    out += i + 2 < in.size() ? t[v & 63] : '=';
  }
  return out;
}

// One triangle in a data URI: three float positions, then three 16-bit indices.
json triangle() {
  // 36 bytes of positions and 6 of indices, then 2 zero bytes that no view covers. The length has
  // to match the byteLength of 44 in the JSON.
  std::vector<unsigned char> bytes(44, 0);
  const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint16_t idx[3] = {0, 1, 2};
  // Floats and indices are copied in the host's byte order. glTF buffers are little-endian, so the
  // data is right only on a little-endian host.
  std::memcpy(bytes.data(), pos, 36);
  std::memcpy(bytes.data() + 36, idx, 6);
  return json::parse(
      R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Tri", "mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                  {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,)" +
      base64(bytes) + R"("}]})");
}

}  // namespace

// Runs the buoy through a live game, the exporter and the importer, then compares the resulting
// template with the objects still alive in the game.
TEST(Gltf, AShapedModelExportedAndImportedKeepsItsTreePosesMeshesAndColours) {
  test::TestGame::Setup s;
  s.scenes = {{"S", kBuoy}};
  s.materials = kMaterials;
  test::TestGame g(s);
  ASSERT_TRUE(g.start("S")) << g.log().history().back().text;
  test::TempDir dir;
  const auto file = dir.path() / "Buoy.gltf";
  std::string error;
  // The export needs the started scene, since it walks a live object, and it has to succeed before
  // the import below has a file to read.
  ASSERT_TRUE(engine::gltf::exportModel(*g.find("Buoy"), file, &error)) << error;

  const json doc =
      engine::gltf::importTemplate(file, "models/Buoy.gltf", "templates/models/Buoy.gltf", "Paint");
  // The importer adds a root named after the file, and the exported object hangs below it. That is
  // why "Buoy" appears twice and why the object's own pose is on the first child, not on the root.
  const json& root = doc.at("object");
  EXPECT_EQ(root.at("name"), "Buoy");
  const json& buoy = root.at("children").at(0);
  EXPECT_EQ(buoy.at("name"), "Buoy");
  // Index 1 relies on children keeping their order: Float is 0, Pole is 1.
  const json& pole = buoy.at("children").at(1);
  EXPECT_EQ(pole.at("name"), "Pole");
  EXPECT_EQ(pole.at("children").at(0).at("name"), "Lamp");
  auto vec = [](const json& j) { return Vec3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; };
  const Transform& t = g.find("Buoy/Pole")->transform();
  EXPECT_LT(Vec3::distance(vec(buoy.at("position")), {1, 2, 3}), 1e-5f);
  EXPECT_LT(Vec3::distance(vec(pole.at("position")), t.localPosition()), 1e-5f);
  EXPECT_LT(Vec3::distance(vec(pole.at("scale")), {1, 2, 1}), 1e-5f);
  // Different Euler triples can describe the same orientation, so the rotation is compared as an
  // angle in degrees between quaternions, not number by number.
  EXPECT_LT(Quat::angle(Quat::euler(vec(pole.at("rotation"))), t.localRotation()), 0.01f);

  // Each part's mesh comes back as generated: same corners, normals and winding.
  for (const char* path : {"Buoy/Float", "Buoy/Pole", "Buoy/Pole/Lamp"}) {
    SCOPED_TRACE(path);
    const json* j = &buoy;
    // The later tests win. "Buoy/Pole/Lamp" first gets the pole here and is then moved on to the
    // pole's child; "Buoy/Float" skips this line and takes the first child.
    if (std::string(path) != "Buoy/Float") j = &pole;
    if (std::string(path) == "Buoy/Float") j = &buoy.at("children").at(0);
    if (std::string(path) == "Buoy/Pole/Lamp") j = &pole.at("children").at(0);
    const json& r = j->at("components").at(0);
    EXPECT_EQ(r.at("material"), "Paint");
    // The pole sets no colour in kBuoy, so the expected colour is read from the live renderer
    // rather than from a literal.
    const auto& mr = g.component<MeshRenderer>(path);
    const Color c{r.at("color")[0], r.at("color")[1], r.at("color")[2], r.at("color")[3]};
    EXPECT_NEAR(c.r, mr.color.r, 1e-5f);
    EXPECT_NEAR(c.g, mr.color.g, 1e-5f);
    // The template holds no vertices, just a source string. Interning a shape with that source
    // gives an id, and the library turns the id into the mesh.
    Shape imported;
    imported.kind = ShapeKind::Imported;
    imported.source = r.at("shape").at("source");
    const gfx::MeshData& back =
        gfx::ShapeLibrary::instance().mesh(gfx::ShapeLibrary::instance().intern(imported));
    const gfx::MeshData& made = gfx::ShapeLibrary::instance().mesh(Access::shapeId(mr));
    // This has to stop the test on a mismatch, because the loop below indexes both vertex lists
    // with the size of one of them.
    ASSERT_EQ(back.vertices.size(), made.vertices.size());
    // Equal index lists mean the same corner order, hence the same winding, and let vertex i be
    // compared directly with vertex i.
    EXPECT_EQ(back.indices, made.indices);
    for (size_t i = 0; i < made.vertices.size(); ++i) {
      ASSERT_LT(Vec3::distance(back.vertices[i].position, made.vertices[i].position), 1e-6f);
      ASSERT_LT(Vec3::distance(back.vertices[i].normal, made.vertices[i].normal), 1e-5f);
    }
  }
}

// Each case writes one text to the same file and imports it. The first must load; the others must
// throw a DataError whose text is a single line starting with the label.
TEST(Gltf, BadFilesGiveOneErrorNamingTheFileAndTheFault) {
  struct Case {
    const char* name;
    std::string text;
    const char* says;
    engine::gltf::Limits limits;
  };
  // Starts from a fresh triangle for each call, so a case differs from the sound model by its own
  // change alone and no change leaks into the next.
  auto with = [](auto change) {
    json j = triangle();
    change(j);
    return j.dump();
  };
  // Other limits keep their defaults. The triangle's text is well over 200 bytes, and its three
  // vertices are one more than fewVertices allows.
  engine::gltf::Limits tiny;
  tiny.maxFileBytes = 200;
  engine::gltf::Limits fewVertices;
  fewVertices.maxVertices = 2;
  std::string glb = "glTF";
  // The explicit length 8 is needed: without it the string would end at the first zero byte and
  // hold a single character.
  glb += std::string("\x02\0\0\0\x40\0\0\0", 8);  // version 2, claims 64 bytes, has 12
  // In the accessor case, 1000 positions of 12 bytes need 12000 bytes from a view of 36. In the
  // cycle case, node 0 lists itself as its child.
  const std::vector<Case> cases = {
      {"sound", triangle().dump(), "", {}},
      {"not JSON", "{ \"asset\": ", "", {}},
      {"truncated binary", glb, "", {}},
      {"larger than the cap", triangle().dump(), "larger than", tiny},
      {"too many vertices", triangle().dump(), "more than 2 vertices", fewVertices},
      {"index past the vertices",
       with([](json& j) {
         // The buffer keeps its 44 bytes, so views and lengths still agree and index 7, where 0 to
         // 2 are valid, is what remains to be reported.
         std::vector<unsigned char> b(44, 0);
         const uint16_t idx[3] = {0, 1, 7};
         std::memcpy(b.data() + 36, idx, 6);
         j["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(b);
       }),
       "index 7 is past the 3 vertices",
       {}},
      {"accessor past its view", with([](json& j) { j["accessors"][0]["count"] = 1000; }), "past", {}},
      {"node cycle", with([](json& j) { j["nodes"][0]["children"] = {0}; }), "reached twice", {}},
      {"missing mesh", with([](json& j) { j["nodes"][0]["mesh"] = 5; }), "", {}},
      {"lines", with([](json& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }), "only triangles", {}},
      {"buffer outside the folder", with([](json& j) { j["buffers"][0]["uri"] = "../outside.bin"; }), "", {}},
  };
  test::TempDir dir;
  // The file exists and has the 44 bytes the buffer declares, so the case cannot fail merely
  // because the file is absent or short. It lies one folder above the model.
  std::ofstream(dir.path() / "outside.bin") << std::string(44, '\0');
  std::filesystem::create_directories(dir.path() / "models");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir.path() / "models" / "T.gltf";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // import opens it. Truncating drops the previous case's text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    const std::string label = "templates/models/T.gltf";
    // The control case: it shows that the unchanged triangle loads, so the other failures come
    // from their own change or limit.
    if (std::string(c.name) == "sound") {
      const json doc = engine::gltf::importTemplate(file, "models/T.gltf", label, "", c.limits);
      EXPECT_EQ(doc.at("object").at("children").at(0).at("name"), "Tri");
      continue;
    }
    try {
      engine::gltf::importTemplate(file, "models/T.gltf", label, "", c.limits);
      // Reached only when the import returns normally, which for a bad file is the failure.
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      const std::string what = e.what();
      // rfind with position 0 can match only at the start, so this is a "starts with" check that
      // does not search the rest.
      EXPECT_EQ(what.rfind(label + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
      // The label is followed by two characters, ": ", so this demands at least three characters
      // of description after them.
      EXPECT_GT(what.size(), label.size() + 4) << what;
    }
  }
}

namespace {

// Binary mode keeps line endings as they are, which the byte-for-byte comparison of the sample
// needs. A file that cannot be opened gives an empty string.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::filesystem::path kModels = std::filesystem::path(RM_SOURCE_DIR) / "assets/templates/models";

}  // namespace

// The sample glTF is the shaped buoy written by the exporter; RM_WRITE_SAMPLES=1 rewrites it.
TEST(Gltf, TheSampleFileIsTheExportOfTheShapedBuoy) {
  test::TestGame::Setup s;
  s.scenes = {{"S", R"({"objects": [{"name": "Buoy", "template": "models/Buoy"}]})"}};
  s.templates = {{"models/Buoy", slurp(kModels / "Buoy.json")}};
  s.materials = slurp(std::filesystem::path(RM_SOURCE_DIR) / "assets/materials.json");
  test::TestGame g(s);
  ASSERT_TRUE(g.start("S")) << g.log().history().back().text;
  test::TempDir dir;
  std::string error;
  // The export goes to a temporary folder first, so a normal run leaves the source tree alone.
  ASSERT_TRUE(engine::gltf::exportModel(*g.find("Buoy"), dir / "Buoy.gltf", &error)) << error;
  // Any value counts, even 0, because only the variable's presence is tested. The copy comes
  // before the comparison, so a rewriting run compares the new sample with itself.
  if (std::getenv("RM_WRITE_SAMPLES"))
    std::filesystem::copy_file(dir / "Buoy.gltf", kModels / "Buoy.gltf",
                               std::filesystem::copy_options::overwrite_existing);
  // Compares whole files, so a change in how the exporter formats its output fails here too, not
  // just a change of the buoy.
  EXPECT_EQ(slurp(dir / "Buoy.gltf"), slurp(kModels / "Buoy.gltf"))
      << "the buoy changed: RM_WRITE_SAMPLES=1 ./build/ci/tests/rescue-tests --gtest_filter=Gltf.TheSample*";
}

TEST(Gltf, AModelFileIsATemplateWithOverridesAndABadOneFailsTheLoadNamingIt) {
  test::TestGame::Setup s;
  // The instance name replaces the importer's root, so the exported object sits below it: the
  // override path "Buoy/Lamp" in B2 is "Harbour/B2/Buoy/Lamp" in the scene.
  s.scenes = {{"S", R"({"objects": [{"name": "Harbour", "children": [
      {"name": "B1", "template": "models/Buoy.gltf", "position": [2, 0, 5]},
      {"name": "B2", "template": "models/Buoy.gltf", "position": [-2, 0, 5],
       "overrides": [{"path": "Buoy/Lamp", "type": "MeshRenderer", "color": [0, 1, 0, 1]}]}]}]})"},
              {"Bad", R"({"objects": [{"name": "B", "template": "models/Broken.glb"}]})"}};
  s.materials = slurp(std::filesystem::path(RM_SOURCE_DIR) / "assets/materials.json");
  test::TestGame g(s);
  // Both files must be in the game's folder before the scene that uses them starts.
  g.write("assets/templates/models/Buoy.gltf", slurp(kModels / "Buoy.gltf"));
  g.write("assets/templates/models/Broken.glb", "glTF\x02");
  ASSERT_TRUE(g.start("S")) << g.log().history().back().text;
  EXPECT_LT(Vec3::distance(g.find("Harbour/B2")->transform().position(), {-2, 0, 5}), 1e-5f);
  const auto& lamp1 = g.component<MeshRenderer>("Harbour/B1/Buoy/Lamp");
  const auto& lamp2 = g.component<MeshRenderer>("Harbour/B2/Buoy/Lamp");
  EXPECT_EQ(lamp1.shape().kind, ShapeKind::Imported);
  // The override changes the colour on B2's renderer alone; the shape id is untouched, so the mesh
  // stays shared.
  EXPECT_EQ(Access::shapeId(lamp1), Access::shapeId(lamp2)) << "both instances draw one mesh";
  EXPECT_NEAR(lamp1.color.g, 0.9f, 1e-4f);
  EXPECT_EQ(lamp2.color, (Color{0, 1, 0, 1}));
  // B1 stands at height 0, so the 0.85 comes wholly from the nodes inside the model.
  EXPECT_NEAR(g.find("Harbour/B1/Buoy/Lamp")->transform().position().y, 0.85f, 1e-4f);
  // Has to come before the bad scene is started, since that start is expected to log an error.
  EXPECT_EQ(g.errorLines(), 0);

  EXPECT_FALSE(g.start("Bad"));
  const std::string line = g.log().history().back().text;
  EXPECT_NE(line.find("templates/models/Broken.glb: "), std::string::npos) << line;
}
