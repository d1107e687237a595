// Water waves folded into one normal map a frame. The water's look is two layers of one tiling
// normal map scrolling apart; read separately they are two filtered lookups for every pixel of a
// sea that covers most of the picture, and on software GL each lookup costs about as much as the
// rest of the water's shading. Each frame that draws water, every water material gets its own
// small map with both layers already added up, over one tile of the sea: the surface then reads
// one lookup a pixel.
//
// For the two layers to tile together, the second one's repeats per tile are rounded to whole
// numbers: the first layer repeats twice across a tile, so the second keeps its scale to within
// a factor of 1.5 (the sea's 0.7 and 0.45 of the first become 0.5 both ways).
#include <cmath>

#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

namespace {

constexpr int kWaveMapSize = 256;
constexpr float kFirstLayerRepeats = 2.0f;

float wrap01(float v) { return v - std::floor(v); }

}  // namespace

WaveLayers waveLayers(const Material& m, float time) {
  WaveLayers w;
  const float scale = m.getFloat("_WaveScale", 0.063f);
  w.scale =
      m.hasVector("_WaveScale4") ? m.vector("_WaveScale4") : Vec4{scale, scale, scale * 0.4f, scale * 0.45f};
  w.offset = m.vector("_WaveOffset");
  if (!m.hasVector("_WaveOffset")) {
    // Scroll by WaveSpeed (world units per second, two layers) scaled into texture space.
    const Vec4 speed = m.vector("WaveSpeed", {19, 9, -16, -7});
    const float t = time / 20.0f;
    w.offset = {wrap01(speed.x * w.scale.x * t), wrap01(speed.y * w.scale.y * t),
                wrap01(speed.z * w.scale.z * t), wrap01(speed.w * w.scale.w * t)};
  }
  // The folded map's tile, and each layer's repeats across it (the second layer's axes are swapped).
  w.tile = {w.scale.x / kFirstLayerRepeats, w.scale.y / kFirstLayerRepeats};
  auto repeats = [](float layer, float tile) { return std::max(1.0f, std::round(layer / tile)); };
  w.repeats = {kFirstLayerRepeats, kFirstLayerRepeats, repeats(w.scale.z, w.tile.x),
               repeats(w.scale.w, w.tile.y)};
  return w;
}

const WaveMap* Renderer::Impl::wavesOf(const Material& m) const {
  const auto id = static_cast<uint32_t>(&m - materials.data()) + 1;
  auto it = waveMaps.find(id);
  return it != waveMaps.end() && it->second.frame == bakeFrame ? &it->second : nullptr;
}

void Renderer::Impl::bakeWaves(size_t passCount) {
  ++bakeFrame;
  std::vector<uint32_t> water;
  long pixels = 0;  // of the pictures that draw water
  for (size_t k = 0; k < passCount; ++k) {
    bool drawsWater = false;
    for (const Batch& b : passes[k].batches) {
      if (materials[b.material - 1].shader != ShaderKind::Water) continue;
      drawsWater = true;
      if (std::find(water.begin(), water.end(), b.material) == water.end()) water.push_back(b.material);
    }
    if (drawsWater) pixels += static_cast<long>(passes[k].vw) * passes[k].vh;
  }
  // Folding costs two lookups for each texel of the 256 x 256 map and its mip levels; it pays only
  // where the water covers several times as many pixels (not in a half-size quality-0 picture).
  if (pixels < quality.foldWavesFromPixels) water.clear();
  // Maps of materials gone or no longer drawn go: each holds its texels and mip levels.
  for (auto it = waveMaps.begin(); it != waveMaps.end();) {
    if (std::find(water.begin(), water.end(), it->first) != water.end()) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.tex);
    glDeleteFramebuffers(1, &it->second.fbo);
    it = waveMaps.erase(it);
  }
  if (water.empty()) return;
  gl::Program* p = program("wavebake", {}, shaders::kCopyVertex, shaders::kWaveBakeFragment);
  if (!p) return;
  glViewport(0, 0, kWaveMapSize, kWaveMapSize);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(p->id());
  p->set("uSource", Vec4{0, 0, 1, 1});
  p->set("uBumpMap", 0);
  glBindVertexArray(quadVao);
  for (uint32_t id : water) {
    const Material& m = materials[id - 1];
    WaveMap& map = waveMaps[id];
    if (!map.tex) {
      glGenTextures(1, &map.tex);
      glBindTexture(GL_TEXTURE_2D, map.tex);
      for (int level = 0, size = kWaveMapSize; size > 0; ++level, size /= 2)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      glGenFramebuffers(1, &map.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, map.tex, 0);
    }
    const WaveLayers w = waveLayers(m, time);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    p->set("uRepeats", w.repeats);
    p->set("uWaveOffset", w.offset);
    bindTexture(0, m.texture("_BumpMap"), waterBump);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats.drawCalls;
    glBindTexture(GL_TEXTURE_2D, map.tex);
    glGenerateMipmap(GL_TEXTURE_2D);
    map.tile = w.tile;
    map.frame = bakeFrame;
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glEnable(GL_DEPTH_TEST);
}

void Renderer::Impl::releaseWaveMaps() {
  for (auto& [id, map] : waveMaps) {
    glDeleteTextures(1, &map.tex);
    glDeleteFramebuffers(1, &map.fbo);
  }
  waveMaps.clear();
}

}  // namespace rm::gfx
