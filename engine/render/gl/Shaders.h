// GLSL sources of the renderer, without the #version line: gl::shaderHeader() puts GLSL 330 core
// or GLSL ES 300 (with its default precisions) in front, and every construct here is valid in both.
#pragma once

namespace rm::gfx::shaders {

// Vertex attribute slots shared by every mesh VAO.
constexpr int kPosition = 0, kNormal = 1, kUv = 2;
constexpr int kInstanceMatrix = 4;  // four vec4 columns: 4..7
constexpr int kInstanceTint = 8;
constexpr int kMaxPointLights = 4;

extern const char* const kSceneVertex;  // lit, unlit, transparent and water
extern const char* const kLitFragment;  // TRANSPARENT keeps alpha; DOUBLE_SIDED lights back faces
extern const char* const kUnlitFragment;
extern const char* const kWaterFragment;     // WATER_REFLECTIVE; BAKED_WAVES: one folded wave map
extern const char* const kWaveBakeFragment;  // two wave layers into one map (with kCopyVertex)
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSkyBlendVertex;  // one cube face of the cross-faded sky
extern const char* const kSkyBlendFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kCopyVertex;  // a texture's rectangle onto the viewport, as it is
extern const char* const kCopyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace rm::gfx::shaders
