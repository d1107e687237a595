/*
 * Follows the remote flags from a file or a loopback HTTP server into the static flags of CallAds.
 * Two further statics tell the stages apart: isRemoteConfig is expected to be true even while a
 * fetch is running or after it failed, dataFetched only after a document was read. The source has
 * to be set before the scene starts, and the statics cleared between games, since they outlive
 * each one.
 */
#include <httplib.h>

#include <thread>

#include "ads/AdsFixture.h"

namespace rm::test {
namespace {

using RemoteConfigTest = AdsTest;

TEST_F(RemoteConfigTest, FlagsComeFromTheDocumentAndMissingOrNonBooleanKeysReadFalse) {
  start("", R"({"AllAds": true, "rewards": true, "pauseint": "true", "skipaddimage": 1, "cliamaddimge": true,
                "SomethingElse": true})");
  seconds(0.5);
  EXPECT_TRUE(CallAds::isRemoteConfig);
  EXPECT_TRUE(CallAds::dataFetched);
  EXPECT_TRUE(CallAds::AllAds);
  EXPECT_TRUE(CallAds::rewards);
  EXPECT_TRUE(CallAds::cliamaddimge);
  EXPECT_FALSE(CallAds::pauseint);      // a string, not a boolean
  EXPECT_FALSE(CallAds::skipaddimage);  // a number
  EXPECT_FALSE(CallAds::homeint);       // missing
  // The chain's lines, in order.
  std::vector<std::string> want{"Remote configuration dependencies are available.",
                                "Analytics collection enabled.", "RemoteConfig configured and ready!",
                                "Fetching data...", "Remote data loaded. Last fetch time "};
  // Counts how many expected lines were met in order. Other lines may stand between them, and only
  // the beginning is compared because the last one goes on with a time; 5 at the end means the
  // whole chain was seen.
  size_t at = 0;
  for (auto& l : game->log().history())
    if (at < want.size() && l.text.rfind(want[at], 0) == 0) ++at;
  EXPECT_EQ(at, want.size());
  EXPECT_TRUE(game->log().contains("not booleans, read as false: \"pauseint\", \"skipaddimage\""));
  EXPECT_TRUE(game->engine().remoteConfig().analyticsCollectionEnabled());
  EXPECT_EQ(game->errorLines(), 0);
}

TEST_F(RemoteConfigTest, EveryFailedFetchLeavesAllFlagsFalse) {
  struct Case {
    const char* name;
    std::string document;  // written to flags.json when not empty
    std::string source;    // "" uses flags.json
    long maxBytes;
    const char* warning;
  };
  // A valid document, so in the "too large" case only the cap of 10 bytes can make the fetch fail.
  const std::string allOn = R"({"AllAds": true, "rewards": true, "pauseint": true})";
  const std::vector<Case> cases{
      {"no source", "", "-", 65536, "no source"},
      {"missing file", "", "/nonexistent/flags.json", 65536, "cannot open the file"},
      {"not JSON", "{\"AllAds\": tru", "", 65536, "not JSON"},
      {"not an object", "[true, true]", "", 65536, "not a JSON object"},
      {"too large", allOn, "", 10, "larger than 10 bytes"},
      {"not http", "", "ftp://127.0.0.1/flags.json", 65536, "only http:// and https://"},
      {"server down", "", "http://127.0.0.1:9/flags.json", 65536, "http://127.0.0.1:9/flags.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, flags left by the case before could hide or fake a result.
    resetFlags();
    game = std::make_unique<TestGame>("Ads", adsScene());
    // The dash stands for an empty location, meaning no source at all; a row with a document has
    // its location replaced just below.
    std::string source = c.source == "-" ? "" : c.source;
    if (!c.document.empty()) {
      game->write("flags.json", c.document);
      source = (game->dir() / "flags.json").string();
    }
    setSource(source, c.maxBytes);
    ASSERT_TRUE(game->start("Ads"));
    seconds(1);
    EXPECT_TRUE(game->log().contains("FetchComplete failed. Status: Failure"));
    EXPECT_TRUE(game->log().contains(c.warning));
    // Set although the fetch failed: it does not tell whether the flags were read, dataFetched
    // does.
    EXPECT_TRUE(CallAds::isRemoteConfig);
    EXPECT_FALSE(CallAds::dataFetched);
    // Going through the whole table also catches a document that was applied in part before it was
    // turned down.
    for (auto& f : CallAds::flags()) EXPECT_FALSE(*f.value) << f.key;
    EXPECT_EQ(game->errorLines(), 0);
  }
}

// A loopback server the test runs: the flags over HTTP, an endpoint that answers too late, one
// that answers too much, and one that wants a secret in its query.
class LoopbackFlags {
 public:
  LoopbackFlags() {
    server.Get("/flags.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"AllAds": true, "pauseint": true, "timeaddimage": false})", "application/json");
    });
    server.Get("/slow.json", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(m);
      // Holds the answer until the test releases it or five seconds pass, then answers in either
      // case. The wait gives up the mutex meanwhile, so the test thread can set the flag.
      cv.wait_for(lock, std::chrono::seconds(5), [this] { return released; });
      res.set_content(R"({"AllAds": true})", "application/json");
    });
    server.Get("/huge.json", [](const httplib::Request&, httplib::Response& res) {
      // The padding alone is 200000 bytes, well over the cap of 65536 used below.
      res.set_content("{\"AllAds\": true, \"pad\": \"" + std::string(200000, 'x') + "\"}",
                      "application/json");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~LoopbackFlags() {
    {
      // Releasing must come before stop and join; otherwise a held /slow.json handler could keep
      // the join waiting until its five seconds ran out.
      std::lock_guard lock(m);
      released = true;
    }
    cv.notify_all();
    server.stop();
    thread.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex m;
  std::condition_variable cv;
  // Guarded by the mutex and never set back, so after a release /slow.json answers at once.
  bool released = false;
};

TEST_F(RemoteConfigTest, FetchesOverHttpWithATimeoutAndASizeCap) {
  LoopbackFlags server;
  struct Case {
    const char* path;
    bool fetched;
    const char* warning;
  };
  for (const Case& c :
       {Case{"/flags.json?token=s3cret", true, nullptr}, Case{"/slow.json", false, "no answer within"},
        Case{"/huge.json", false, "larger than 65536 bytes"}}) {
    SCOPED_TRACE(c.path);
    resetFlags();
    game = std::make_unique<TestGame>("Ads", adsScene());
    // The 300 ms limit is far below the five seconds /slow.json may hold its answer, so the client
    // gives up first.
    setSource(server.url(c.path), 65536, 300);
    ASSERT_TRUE(game->start("Ads"));
    seconds(0.5);
    EXPECT_EQ(CallAds::dataFetched, c.fetched);
    // In /flags.json both AllAds and pauseint are true, so each should equal whether the fetch
    // worked.
    EXPECT_EQ(CallAds::AllAds, c.fetched);
    EXPECT_EQ(CallAds::pauseint, c.fetched);
    // False in the served document and false after a reset, so it holds for all three paths.
    EXPECT_FALSE(CallAds::timeaddimage);
    if (c.warning) {
      EXPECT_TRUE(game->log().contains(c.warning));
    }
    EXPECT_FALSE(game->log().contains("s3cret"));  // the query never reaches the log
  }
}

TEST_F(RemoteConfigTest, TheWindowNeverWaitsForTheFetch) {
  LoopbackFlags server;
  game = std::make_unique<TestGame>("Ads", adsScene());
  // The limit of 3000 ms leaves the test time to run its frames and release the answer before the
  // fetch times out.
  setSource(server.url("/slow.json"), 65536, 3000);
  game->host->remote->setWaitForAnswers(false);  // as in the window
  ASSERT_TRUE(game->start("Ads"));
  game->frames(30);  // the server is holding its answer: frames go on without it
  EXPECT_TRUE(CallAds::isRemoteConfig);
  EXPECT_FALSE(CallAds::dataFetched);
  {
    // The lock ends with this block, so the woken handler can take the mutex again and finish.
    std::lock_guard lock(server.m);
    server.released = true;
  }
  server.cv.notify_all();
  // First the fetch itself is waited for, then three frames let the game act on the answer.
  game->host->remote->waitForFetch();
  game->frames(3);
  EXPECT_TRUE(CallAds::dataFetched);
  EXPECT_TRUE(CallAds::AllAds);
}

}  // namespace
}  // namespace rm::test
