/*
 * Checks the camera mathematics on a 1280 by 720 screen. Points go from world to viewport, where 0
 * to 1 spans the view from its bottom-left corner, and on to pixels, with z carrying the depth
 * along the camera's forward axis. The inverse functions and the rays are then tested against
 * those forward results. The last tests cover sphere culling and layer masks.
 */
#include <gtest/gtest.h>

#include "engine/render/Projection.h"

using namespace rm;
using namespace rm::gfx;

namespace {

// Floats, so that W / H is 1.778 and not an integer division giving 1.
constexpr float W = 1280, H = 720;

void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// At the default 90 degrees the half height of the view equals the depth, and the half width is
// depth times aspect. That makes expected values easy to derive: 10 up at depth 10 is the top
// edge.
Camera perspectiveCam(Vec3 pos, Quat rot, float fov = 90.0f) {
  Camera c;
  c.position = pos;
  c.rotation = rot;
  c.fieldOfView = fov;
  c.nearClip = 0.5f;
  c.farClip = 500.0f;
  return c;
}

}  // namespace

TEST(Projection, WorldToViewportAndScreenPoints) {
  const float aspect = W / H;
  struct Case {
    const char* name;
    Camera cam;
    Vec3 world;
    Vec3 viewport;  // expected
  };
  // In its case the point is at x = 15, so the depth is 10. Its offset of 5 * aspect to the right
  // is half of the half width, which gives 0.75.
  Camera yawed = perspectiveCam({5, 0, 0}, Quat::euler(0, 90, 0));    // looks along +X, right is -Z
  Camera raised = perspectiveCam({0, 10, 0}, Quat::euler(90, 0, 0));  // looks straight down
  const Case cases[] = {
      {"centre ahead", perspectiveCam({}, Quat::identity()), {0, 0, 10}, {0.5f, 0.5f, 10}},
      {"top edge at 45 degrees", perspectiveCam({}, Quat::identity()), {0, 10, 10}, {0.5f, 1.0f, 10}},
      {"right edge scales with aspect",
       perspectiveCam({}, Quat::identity()),
       {10 * aspect, 0, 10},
       {1, 0.5f, 10}},
      {"left half", perspectiveCam({}, Quat::identity()), {-5 * aspect, -5, 10}, {0.25f, 0.25f, 10}},
      {"yawed camera, right side is -Z", yawed, {15, 0, -5 * aspect}, {0.75f, 0.5f, 10}},
      {"looking down, +Z is screen up", raised, {0, 0, 5}, {0.5f, 0.75f, 10}},
      {"behind the camera has negative depth",
       perspectiveCam({}, Quat::identity()),
       {0, 0, -3},
       {0.5f, 0.5f, -3}},
  };
  for (const Case& c : cases) {
    expectNear(worldToViewportPoint(c.cam, W, H, c.world), c.viewport, 1e-4f, c.name);
    const Vec3 screen = worldToScreenPoint(c.cam, W, H, c.world);
    // Only x and y scale to pixels; the depth passes through unchanged.
    expectNear(screen, {c.viewport.x * W, c.viewport.y * H, c.viewport.z}, 0.05f, c.name);
  }
}

TEST(Projection, SplitViewportOffsetsScreenPointsAndKeepsItsOwnAspect) {
  Camera right = perspectiveCam({}, Quat::identity());
  right.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
  // The right half is 640 by 720, so the aspect is 0.889. Its centre is at 640 + 320 = 960 pixels.
  const float aspect = (W * 0.5f) / H;
  EXPECT_NEAR(aspectRatio(right, W, H), aspect, 1e-5f);
  expectNear(worldToScreenPoint(right, W, H, {0, 0, 10}), {960, 360, 10}, 0.05f, "centre of right half");
  expectNear(worldToScreenPoint(right, W, H, {10 * aspect, 10, 10}), {1280, 720, 10}, 0.05f, "corner");
  // A point on the left half of the screen maps back through this camera's own viewport.
  const Vec3 back = screenToWorldPoint(right, W, H, {960, 360, 10});
  expectNear(back, {0, 0, 10}, 1e-3f, "back-projected centre");
}

TEST(Projection, ScreenToWorldInvertsWorldToScreen) {
  const Camera cams[] = {
      perspectiveCam({1, 2, 3}, Quat::euler(20, -35, 10), 60.0f),
      perspectiveCam({-40, 5, 12}, Quat::euler(-10, 170, 0), 35.0f),
  };
  const Vec3 points[] = {{0, 0, 20}, {3, -1, 9}, {-7, 4, 30}, {-45, 6, 5}};
  for (const Camera& cam : cams)
    for (Vec3 p : points) {
      const Vec3 s = worldToScreenPoint(cam, W, H, p);
      // Every camera meets every point, so some pairs may put the point behind the near plane,
      // where it is not on screen.
      if (s.z <= cam.nearClip) continue;
      // An error of a fraction of a pixel covers more distance the deeper the point is, so the
      // tolerance grows with depth: 0.04 at depth 20, never below 0.002.
      expectNear(screenToWorldPoint(cam, W, H, s), p, 2e-3f * std::max(1.0f, s.z), "round trip");
    }
}

TEST(Projection, RaysFromScreenPointsPassThroughWhatIsShownThere) {
  const Camera cam = perspectiveCam({2, 3, -4}, Quat::euler(15, 30, 0), 70.0f);
  const Vec3 forward = cam.rotation * Vec3::forward();
  const Ray centre = screenPointToRay(cam, W, H, {W / 2, H / 2});
  expectNear(centre.direction, forward, 1e-4f, "centre ray looks forward");
  // Rays start on the near plane, not at the camera's position, so distances along them are
  // measured from there.
  expectNear(centre.origin, cam.position + forward * cam.nearClip, 1e-4f, "starts on the near plane");

  const Vec3 targets[] = {{10, 4, 12}, {-3, 0, 8}, {6, 9, 2}};
  for (Vec3 t : targets) {
    const Vec3 s = worldToScreenPoint(cam, W, H, t);
    const Ray r = screenPointToRay(cam, W, H, {s.x, s.y});
    EXPECT_NEAR(r.direction.length(), 1.0f, 1e-5f);
    // The direction has unit length, so this dot product is the distance along the ray to the
    // point nearest the target.
    const float along = Vec3::dot(t - r.origin, r.direction);
    EXPECT_GT(along, 0.0f);
    EXPECT_LT(Vec3::distance(r.at(along), t), 1e-3f * along) << "ray misses the point it was cast at";
  }
}

TEST(Projection, OrthographicCameraHasParallelRaysAndDepthFreeScale) {
  Camera cam;
  cam.orthographic = true;
  cam.orthographicSize = 5.0f;
  cam.position = {0, 0, -10};
  cam.nearClip = 0.1f;
  cam.farClip = 100.0f;
  const float aspect = W / H;
  // Same x, y at different depths land on the same pixel.
  for (float z : {1.0f, 10.0f, 60.0f}) {
    // The camera stands at z = -10, so world z - 10 is depth z. Size 5 is the half height, which
    // puts y = -2.5 at 0.25 at any depth.
    const Vec3 vp = worldToViewportPoint(cam, W, H, {2.5f * aspect, -2.5f, z - 10.0f});
    expectNear(vp, {0.75f, 0.25f, z}, 1e-4f, "ortho viewport point");
  }
  const Ray a = viewportPointToRay(cam, W, H, {0.0f, 1.0f});
  const Ray b = viewportPointToRay(cam, W, H, {0.9f, 0.2f});
  expectNear(a.direction, Vec3::forward(), 1e-6f, "ortho ray a");
  expectNear(b.direction, Vec3::forward(), 1e-6f, "ortho ray b");
  // The near plane lies at -10 + 0.1 = -9.9. Unlike perspective rays, each ray starts at its own
  // place on it.
  expectNear(a.origin, {-5 * aspect, 5, -9.9f}, 1e-4f, "ortho ray origin at the top-left corner");
  const Vec3 world = screenToWorldPoint(cam, W, H, {W, 0, 20});
  expectNear(world, {5 * aspect, -5, 10}, 1e-4f, "ortho screen to world");
}

TEST(Projection, FrustumCullsSpheresOutsideTheView) {
  const Camera cam = perspectiveCam({}, Quat::identity(), 60.0f);
  const Frustum f = Frustum::fromMatrix(viewProjection(cam, W, H));
  struct Case {
    Vec3 c;
    float r;
    bool visible;
  };
  // A sphere counts as visible as soon as part of it is inside. At z = 499 with radius 5 it
  // straddles the far plane at 500; at x = 200 the side plane is about 132 away, so radius 195
  // reaches it and radius 1 does not.
  const Case cases[] = {
      {{0, 0, 10}, 1, true},    {{0, 0, -10}, 1, false},   {{0, 0, 600}, 1, false},  {{0, 0, 499}, 5, true},
      {{200, 0, 10}, 1, false}, {{200, 0, 10}, 195, true}, {{0, -80, 20}, 2, false}, {{0, 0, 0.1f}, 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.intersectsSphere(c.c, c.r), c.visible)
        << c.c.x << "," << c.c.y << "," << c.c.z << " r=" << c.r;
}

TEST(Projection, CullingMaskSelectsLayers) {
  Camera cam;
  cam.cullingMask = (1u << 0) | (1u << 5) | (1u << 31);
  EXPECT_TRUE(cam.seesLayer(0));
  EXPECT_TRUE(cam.seesLayer(5));
  EXPECT_TRUE(cam.seesLayer(31));
  EXPECT_FALSE(cam.seesLayer(4));
  // Layers 32 and -1 have no bit in the mask and must be refused before any shift. A shift count
  // wrapped to five bits would land on bits 0 and 31, both set here, and wrongly answer true.
  EXPECT_FALSE(cam.seesLayer(32));
  EXPECT_FALSE(cam.seesLayer(-1));
}
