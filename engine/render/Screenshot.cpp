// Reading frames back: the window's back buffer or a render target, as top-down images.
#include "engine/render/RendererImpl.h"

namespace rm::gfx {

namespace {

Image readBound(int w, int h) {
  Image img(w, h);
  std::vector<Rgba8> rows(static_cast<size_t>(w) * h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL returns the bottom row first; images keep the top row first.
  for (int y = 0; y < h; ++y)
    std::copy_n(&rows[static_cast<size_t>(h - 1 - y) * w], w, &img.pixels[static_cast<size_t>(y) * w]);
  return img;
}

}  // namespace

Image Renderer::readPixels() {
  impl_->drawPendingPicture();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  Image img = readBound(impl_->frameWidth, impl_->frameHeight);
  for (Rgba8& p : img.pixels) p.a = 255;  // the window has no meaningful alpha
  return img;
}

Image Renderer::readTexture(TextureId id) {
  GpuTexture* t = impl_->gpuTexture(id);
  if (!t || !t->fbo) return {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  Image img = readBound(t->width, t->height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return img;
}

void Renderer::finish() {
  impl_->drawPendingPicture();
  glFinish();
}

bool Renderer::screenshot(const std::string& path) { return savePng(path, readPixels()); }

std::string Renderer::lastGlError() {
  std::string e = gl::drainErrors();
  if (!impl_->shaderError.empty()) {
    e += (e.empty() ? "" : "; ") + impl_->shaderError;
    impl_->shaderError.clear();
  }
  return e;
}

}  // namespace rm::gfx
