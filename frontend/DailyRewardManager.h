// The daily reward ladder: days are claimed in order, each one 24 hours after the last claim, and
// each claim pays into "TotalCash". The due time is kept as local-time ticks ("NextClaimTime").
#pragma once

#include <cstdint>
#include <string>

#include "platform/Game.h"

class DailyRewardManager : public rm::Behaviour {
 public:
  // One per day, in order; shown for a claimed day and for the day that can be claimed now.
  rm::Array<rm::Ref<rm::GameObject>> rewardimages;
  rm::Array<rm::Ref<rm::Text>> ShowTime;
  bool Reward = false;
  rm::DateTime nextClaimTime;
  int claimedIndex = -1;
  rm::Ref<rm::AudioSource> sound;

  void onStart() override;
  void onFrame() override;
  void Claim(int i);
  void UpdateUI();

  // The stored layout: universal-time ticks in bits 0..61, bit 63 set to mark a local time.
  static std::string encode(rm::DateTime utc);
  // False when the text is not such a number.
  static bool decode(const std::string& text, rm::DateTime& utc);
  // "05:07:09" from the hours (0..23), minutes and seconds components of a span.
  static std::string countdown(double seconds);

 private:
  rm::DateTime now() const;
  int claimAmount() const;
};
