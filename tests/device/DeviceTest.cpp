/*
 * Drives SystemDevice with a fake clock, a recording browser and a log that keeps its lines.
 * openUrl checks an address first, hands it to the browser opener only if it passes, and otherwise
 * logs the reason and returns false. The last test leaves the fixture and runs the real opener on
 * a small script, to see which arguments a child process gets.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/core/Writers.h"
#include "engine/device/Clocks.h"
#include "engine/device/Locales.h"
#include "engine/device/SystemDevice.h"
#include "support/TempDir.h"

namespace rm {
namespace {

struct DeviceFixture : testing::Test {
  // The members are built before this body runs, in the order they are declared. The device comes
  // last because it is given the clock, locale, log and browser, and being destroyed first it
  // never outlives them.
  DeviceFixture() {
    log.setEcho(false);
    // The tests read messages back through log.history(), so the log has to keep them.
    log.keepHistory(true);
  }
  FakeClock clock;
  std::unique_ptr<Locale> locale = makeLocale("en-US");
  engine::EngineLog log;
  RecordingBrowserOpener browser;
  SystemDevice device{clock, *locale, "com.example.rescue", log, browser};
};

TEST_F(DeviceFixture, OpensOnlyAbsoluteHttpAndHttpsAddresses) {
  const struct {
    const char* url;
    const char* refusal;  // null when the page is opened
  } cases[] = {
      {"https://example.com", nullptr},
      {"HTTP://Example.com", nullptr},
      {"hTtPs://example.com/", nullptr},
      {"http://example.com:8080/path?q=1&r=2#top", nullptr},
      {"https://user@example.com/", nullptr},
      {"http://[::1]:8080/", nullptr},
      {"https://example.com/caf\xC3\xA9", nullptr},
      {"javascript:alert(1)", "only http and https pages are opened"},
      {"file:///etc/passwd", "only http and https pages are opened"},
      {"ftp://x", "only http and https pages are opened"},
      {"mailto:pilot@example.com", "only http and https pages are opened"},
      {"//example.com", "only http and https pages are opened"},
      {"http:/example.com", "only http and https pages are opened"},
      {"httpx://example.com", "only http and https pages are opened"},
      {"", "only http and https pages are opened"},
      {"http://", "the address has no host"},
      {"https:///path", "the address has no host"},
      {"http://:80/", "the address has no host"},
      {"http://user@/", "the address has no host"},
      {"http://[]/", "the address has no host"},
      {"https:// spaces", "the address contains spaces or control characters"},
      {"https://exa mple.com", "the address contains spaces or control characters"},
      {"http://example.com:8o/", "the address has a malformed port"},
      {"http://[::1/", "the address has a malformed host"},
  };
  std::vector<std::string> opened;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Each case must find just its own message, so lines from earlier refusals are dropped.
    log.clearHistory();
    EXPECT_EQ(device.openUrl(c.url), c.refusal == nullptr);
    if (c.refusal == nullptr) {
      opened.push_back(c.url);
      EXPECT_EQ(log.errorCount(), 0);
    } else {
      // ASSERT guards the index on the next line: with an empty history, history()[0] would read
      // past the end.
      ASSERT_EQ(log.history().size(), 1u);
      EXPECT_EQ(log.history()[0].text,
                "device: refused to open \"" + std::string(c.url) + "\": " + c.refusal);
    }
  }
  EXPECT_EQ(browser.urls, opened);
}

TEST_F(DeviceFixture, RefusalOfControlCharactersStaysOneLine) {
  // Each control byte is logged as \x and two hex digits: tab as \x09, newline as \x0a, delete as
  // \x7f. A raw newline would let the rest of the address appear as a log line of its own.
  EXPECT_FALSE(device.openUrl("https://example.com/\t\nError: fake\x7f"));
  ASSERT_EQ(log.history().size(), 1u);
  EXPECT_EQ(log.history()[0].text,
            "device: refused to open \"https://example.com/\\x09\\x0aError: fake\\x7f\": "
            "the address contains spaces or control characters");
  EXPECT_TRUE(browser.urls.empty());
}

TEST_F(DeviceFixture, BrowserThatFailsToStartIsReported) {
  // The address itself is valid, so the failure comes from the opener and takes the other error
  // path, with its own message.
  browser.accept = false;
  EXPECT_FALSE(device.openUrl("https://example.com"));
  EXPECT_TRUE(log.contains("Error: device: could not start a browser for \"https://example.com\""));
}

TEST_F(DeviceFixture, DesktopFactsQuitAndSleepTimeout) {
  EXPECT_EQ(device.deviceType(), DeviceType::Desktop);
  EXPECT_EQ(device.packageIdentifier(), "com.example.rescue");
  // Comparing addresses shows that the device refers to the clock it was given and holds no copy,
  // so moving the fixture's clock moves the device's too.
  EXPECT_EQ(&device.clock(), &clock);
  EXPECT_EQ(device.locale().name(), "en-US");

  EXPECT_FALSE(device.quitRequested());
  // quit only raises a flag and returns. Whoever runs the main loop has to ask quitRequested.
  device.quit();
  EXPECT_TRUE(device.quitRequested());

  EXPECT_EQ(device.sleepTimeout(), 0);  // the system's own setting
  // Zero and positive values read back as set, while -2 reads back as -1.
  const struct { int set, read; } timeouts[] = {{-1, -1}, {300, 300}, {-2, -1}, {0, 0}};
  for (const auto& t : timeouts) {
    device.setSleepTimeout(t.set);
    EXPECT_EQ(device.sleepTimeout(), t.read) << t.set;
  }
}

// A stand-in opener that writes down its arguments shows what xdg-open would receive.
TEST(SystemBrowserOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
  test::TempDir dir;
  const auto script = dir / "fake-opener";
  const auto out = dir / "args.txt";
  {
    // The inner block closes the stream, so the script is fully written before it is run.
    std::ofstream s(script);
    // The script writes the number of its arguments and then the first one, each on a line of its
    // own.
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
  }
  chmod(script.c_str(), 0755);

  SystemBrowserOpener opener(script.string());
  // A shell would cut this address at & and ; and would run both touch commands. Passed straight
  // to the program, it arrives as one argument with every character in place.
  const std::string url = "https://example.com/?a=1&b=$(touch pwned);c='x' `touch pwned2` | true";
  ASSERT_TRUE(opener.open(url));
  // The script runs as a separate process, so args.txt may not be complete until the child has
  // ended.
  opener.waitForChildren();
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "1\n" + url + "\n");
  // A stray command would create its file in the working directory of whichever process ran it, so
  // the test looks both there and in the temporary directory.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

  SystemBrowserOpener missing((dir / "no-such-opener").string());
  // A program that cannot be started must show up in open's own result, since SystemDevice builds
  // its error message on it.
  EXPECT_FALSE(missing.open("https://example.com"));
}

}  // namespace
}  // namespace rm
