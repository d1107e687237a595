// The ad layer's cost per frame, and the remote flags' fetch against a loopback server.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "ads/AdmobAdManager.h"
#include "ads/CallAds.h"
#include "bench/BenchGame.h"

namespace {

const char* kPlainScene = R"({"objects": [{"name": "Thing"}]})";
const char* kAdsScene = R"({"objects": [{"name": "Thing"},
  {"name": "Ads", "children": [
    {"name": "AdRouter", "components": [{"type": "CallAds"}]},
    {"name": "AdManager", "components": [{"type": "AdmobAdManager", "wantToShowRewardedInterstitialAd": true}]}
  ]}]})";

void setFlags(bool on) {
  for (auto& f : CallAds::flags()) *f.value = on;
}

// A frame of a scene without ads: what the layer's cost is measured against.
void BM_FrameWithoutAds(benchmark::State& state) {
  rm::bench::BenchGame g(kPlainScene);
  g.host->start("S");
  for (int i = 0; i < 60; ++i) g.host->frame(1.0f / 60);
  for (auto _ : state) g.host->frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithoutAds)->Unit(benchmark::kMicrosecond);

// The same frame with the router and manager, every format loaded and a banner on screen; with
// range(0) == 1 an interstitial is on screen too (its countdown text runs).
void BM_FrameWithAdLayer(benchmark::State& state) {
  rm::bench::BenchGame g(kAdsScene);
  g.host->start("S");
  setFlags(true);
  for (int i = 0; i < 60; ++i) g.host->frame(1.0f / 60);
  CallAds::instance->showAdMobBannerTopLeft();
  for (int i = 0; i < 60; ++i) g.host->frame(1.0f / 60);
  if (state.range(0) == 1) CallAds::instance->Int_foure();
  g.host->ads->settings().interstitialCloseAfter = 1e9f;
  for (auto _ : state) g.host->frame(1.0f / 60);
  state.counters["banners"] = g.host->ads->liveBanners();
  state.counters["fullscreen"] = g.host->ads->showing() ? 1 : 0;
  setFlags(false);
}
BENCHMARK(BM_FrameWithAdLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// From the router's creation to the flags written, against a loopback server, as in the window
// (nothing waits for the answer). Also the longest frame while the fetch was in flight.
void BM_RemoteFetchLoopback(benchmark::State& state) {
  httplib::Server server;
  server.Get("/flags.json", [](const httplib::Request&, httplib::Response& res) {
    std::string body = "{";
    for (auto& f : CallAds::flags())
      body += std::string(body.size() > 1 ? "," : "") + "\"" + f.key + "\": true";
    res.set_content(body + "}", "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  double longestFrameUs = 0, firstFrameUs = 0, framesWhileFetching = 0;
  for (auto _ : state) {
    state.PauseTiming();
    setFlags(false);
    CallAds::dataFetched = false;
    rm::bench::BenchGame g(kAdsScene);
    rm::engine::RemoteConfigSource source;
    source.location = "http://127.0.0.1:" + std::to_string(port) + "/flags.json";
    g.host->remote->setSource(source);
    g.host->remote->setWaitForAnswers(false);
    state.ResumeTiming();
    g.host->start("S");
    // The frames go on at full speed until the answer is in; none of them waits for it.
    int frames = 0;
    for (; !CallAds::dataFetched && frames < 1000000; ++frames) {
      auto t0 = std::chrono::steady_clock::now();
      g.host->frame(1.0f / 60);
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      longestFrameUs = std::max(longestFrameUs, us);
      if (frames == 0) firstFrameUs += us;
    }
    framesWhileFetching += frames;
    state.PauseTiming();
    if (!CallAds::AllAds) state.SkipWithError("the flags did not arrive");
    g.host.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["longest_frame_us"] = longestFrameUs;
  state.counters["first_frame_us"] = firstFrameUs / n;
  // Frames that ran while the answer was on its way: more than the chain's own few means no
  // frame waited for the network.
  state.counters["frames_while_fetching"] = framesWhileFetching / n;
  server.stop();
  listener.join();
  setFlags(false);
}
BENCHMARK(BM_RemoteFetchLoopback)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
