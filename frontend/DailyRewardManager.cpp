/*
 * Runs a ladder of rewards from two stored values, the last claimed day and the time the next one
 * is due. onStart loads both, onFrame shows a countdown or the open reward for the next day, and
 * Claim moves the ladder on and saves it. UpdateUI redraws the days as claimed or locked and also
 * makes the payment, when Reward is set; onFrame then overwrites the "Locked" text of the next
 * day.
 */
#include "frontend/DailyRewardManager.h"

#include <charconv>
#include <cstdio>

#include "mission/Show.h"

using namespace rm;

RM_COMPONENT(DailyRewardManager) {
  t.field("rewardimages", &DailyRewardManager::rewardimages);
  t.field("ShowTime", &DailyRewardManager::ShowTime);
  t.field("sound", &DailyRewardManager::sound);
  t.op("Claim", &DailyRewardManager::Claim);
  t.op("UpdateUI", &DailyRewardManager::UpdateUI);
}

namespace {
constexpr uint64_t kLocalMark = 1ull << 63;
constexpr uint64_t kTickBits = (1ull << 62) - 1;
}  // namespace

std::string DailyRewardManager::encode(DateTime utc) {
  // Bit 63 is the sign bit, so the stored number is negative: 5 ticks become -9223372036854775803.
  const uint64_t bits = (static_cast<uint64_t>(utc.ticks) & kTickBits) | kLocalMark;
  return std::to_string(static_cast<int64_t>(bits));
}

bool DailyRewardManager::decode(const std::string& text, DateTime& utc) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number, so "12x" fails. The default "0" passes as tick 0, which
  // makes the first day due at once.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  utc = DateTime{static_cast<int64_t>(static_cast<uint64_t>(value) & kTickBits), DateTime::Kind::Utc};
  return true;
}

std::string DailyRewardManager::countdown(double seconds) {
  const int64_t whole = static_cast<int64_t>(seconds);
  char out[16];
  // Whole days drop out of the hours: 90061 seconds, a day and 01:01:01, print as "01:01:01".
  std::snprintf(out, sizeof out, "%02d:%02d:%02d", static_cast<int>(whole / 3600 % 24),
                static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
  return out;
}

DateTime DailyRewardManager::now() const { return device().clock().nowLocal(); }

void DailyRewardManager::onStart() {
  Reward = false;
  claimedIndex = store().getInt("Claim", -1);
  const std::string stored = store().getString("NextClaimTime", "0");
  DateTime utc;
  if (decode(stored, utc)) {
    nextClaimTime = device().clock().toLocal(utc);
  } else {
    // A damaged value must not lock the ladder: the next day is due at once.
    log().warning("daily reward: the stored \"NextClaimTime\" \"" + stored +
                  "\" is not a time; the next day is due now");
    nextClaimTime = now();
  }
  UpdateUI();
}

void DailyRewardManager::onFrame() {
  const int next = claimedIndex + 1;
  // With the last day claimed there is no next one: for 7 days, claimedIndex 6 gives 7 and nothing
  // is updated.
  if (next < 0 || next >= rewardimages.length()) return;
  const double left = nextClaimTime.secondsSince(now());
  if (left <= 0) {
    ShowTime[next]->text = "Reward Available!";
    show(rewardimages[next]);
  } else {
    ShowTime[next]->text = countdown(left);
    hide(rewardimages[next]);
  }
}

void DailyRewardManager::Claim(int i) {
  Reward = true;
  // Only the day after the last claimed one is accepted, so days cannot be skipped or claimed
  // again.
  if (i != claimedIndex + 1) return;
  if (nextClaimTime.secondsSince(now()) > 0) return;
  hide(rewardimages[i]);
  store().setInt("Claim", i);
  claimedIndex = i;
  // Counted from the moment of the claim, not from when the day fell due, so a late claim moves
  // the later days back.
  nextClaimTime = now().addSeconds(24 * 3600);
  store().setString("NextClaimTime", encode(device().clock().toUtc(nextClaimTime)));
  if (sound) sound->play();
  UpdateUI();
}

// The amount goes by the first day picture on show, and the walk below has always shown day 0
// before it pays, so every claim pays the first day's 100.
int DailyRewardManager::claimAmount() const {
  static const int amounts[7] = {100, 200, 300, 400, 500, 600, 2000};
  for (int d = 0; d < 7 && d < rewardimages.length(); ++d)
    if (rewardimages[d]->activeSelf()) return amounts[d];
  return 0;
}

void DailyRewardManager::UpdateUI() {
  for (int i = 0; i < rewardimages.length(); ++i) {
    if (i > claimedIndex) {
      hide(rewardimages[i]);
      ShowTime[i]->text = "Locked";
      continue;
    }
    show(rewardimages[i]);
    ShowTime[i]->text = "Claimed";
    if (Reward) store().setInt("TotalCash", store().getInt("TotalCash", 0) + claimAmount());
    // Cleared in the first claimed day's pass, so one claim pays once however many days are
    // redrawn.
    Reward = false;
  }
}
