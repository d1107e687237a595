/*
 * Reads the number in `gbText` each frame, maps it to a fill and eases the image toward it. The
 * colour is chosen from the eased fill, not the target, so it changes as the gauge passes each
 * threshold.
 */
#include "world/MeterNeedls.h"

#include <charconv>
#include <string>

using namespace rm;

RM_COMPONENT(MeterNeedls) {
  t.field("fillImage", &MeterNeedls::fillImage);
  t.field("gbText", &MeterNeedls::gbText);
  t.field("fillSpeed", &MeterNeedls::fillSpeed);
  t.field("targetFillAmount", &MeterNeedls::targetFillAmount);
}

namespace {
// The whole text as a decimal number, spaces round it allowed; anything else fails the frame.
double parseNumber(const std::string& text) {
  size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  double v = 0;
  if (b != std::string::npos) {
    // from_chars accepts no leading plus sign, so it is stepped over here.
    const char* first = text.data() + b + (text[b] == '+' ? 1 : 0);
    const char* last = text.data() + e + 1;
    auto [end, ec] = std::from_chars(first, last, v);
    // Requiring the end rejects leftovers: "1200 x" fails instead of reading as 1200.
    if (ec == std::errc() && end == last) return v;
  }
  throw EngineError("MeterNeedls: \"" + text + "\" is not a number");
}
}  // namespace

float MeterNeedls::targetFor(double value) {
  // 3750 gives 2750 / 5500 * 0.9 + 0.05 = 0.5; 0 gives about -0.11, which the clamp raises to 0.
  return clamp01(static_cast<float>((value - 1000.0) / 5500.0 * 0.9 + 0.05));
}

void MeterNeedls::onFrame() {
  const double n = parseNumber(gbText->text);
  Image& img = *fillImage;
  targetFillAmount = targetFor(n);
  // The clamp keeps a long frame from overshooting the target.
  img.fillAmount += (targetFillAmount - img.fillAmount) * clamp01(time().deltaTime() * fillSpeed);
  if (img.fillAmount < 0.45f)
    img.color = {0, 1, 0, 1};
  else if (img.fillAmount < 0.75f)
    img.color = {1, 0.921569f, 0.0156863f, 1};
  else
    img.color = {1, 0, 0, 1};
}
