// The device the game runs on: a desktop with a clock, a locale and a browser to send pages to.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/device/BrowserOpener.h"
#include "platform/Device.h"
#include "platform/Log.h"

namespace rm {

class SystemDevice final : public Device {
 public:
  SystemDevice(Clock& clock, Locale& locale, std::string packageIdentifier, Log& log, BrowserOpener& browser)
      : clock_(clock),
        locale_(locale),
        package_(std::move(packageIdentifier)),
        log_(log),
        browser_(browser) {}

  DeviceType deviceType() const override { return DeviceType::Desktop; }
  const Clock& clock() const override { return clock_; }
  const Locale& locale() const override { return locale_; }
  std::string packageIdentifier() const override { return package_; }
  bool openUrl(std::string_view url) override;
  std::string pageAddress(std::string_view name) const override {
    auto it = pages_.find(name);
    return it == pages_.end() ? std::string() : it->second;
  }
  void setPages(std::map<std::string, std::string, std::less<>> pages) { pages_ = std::move(pages); }
  void quit() override { quitRequested_ = true; }
  bool quitRequested() const override { return quitRequested_; }
  // 0 (the default) follows the system's own setting, -1 keeps the screen on, more is seconds.
  // Any other negative value means -1. The window layer reads this each frame and applies it.
  void setSleepTimeout(int seconds) override { sleepTimeout_ = seconds < 0 ? -1 : seconds; }
  int sleepTimeout() const override { return sleepTimeout_; }

  // Why openUrl would refuse `url`, or null if it is an absolute http or https address with a host.
  static const char* refusalReason(std::string_view url);

 private:
  Clock& clock_;
  Locale& locale_;
  std::string package_;
  Log& log_;
  BrowserOpener& browser_;
  std::map<std::string, std::string, std::less<>> pages_;
  bool quitRequested_ = false;
  int sleepTimeout_ = 0;
};

}  // namespace rm
