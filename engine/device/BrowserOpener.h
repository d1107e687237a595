// Hands a web address to the user's browser. SystemDevice checks the address first.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace rm {

class BrowserOpener {
 public:
  virtual ~BrowserOpener() = default;
  // Whether the address was handed over; the browser itself may still fail later.
  virtual bool open(const std::string& url) = 0;
};

// Starts the desktop's opener (xdg-open) with the address as its only argument, never through a
// shell, so nothing in the address is interpreted.
class SystemBrowserOpener final : public BrowserOpener {
 public:
  explicit SystemBrowserOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~SystemBrowserOpener() override { reapFinished(); }
  bool open(const std::string& url) override;
  // Blocks until every started opener has exited; for shutdown and tests.
  void waitForChildren();

 private:
  void reapFinished();
  std::string program_;
  std::vector<pid_t> children_;
};

// Remembers the addresses instead of opening them.
class RecordingBrowserOpener final : public BrowserOpener {
 public:
  bool open(const std::string& url) override {
    urls.push_back(url);
    return accept;
  }
  std::vector<std::string> urls;
  bool accept = true;
};

}  // namespace rm
