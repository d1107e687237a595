// Number and date-time texts of the locales the game ships, described by small tables.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Device.h"

namespace rm {

struct LocaleTable {
  const char* name;            // "en-US"
  const char* group;           // thousands separator, UTF-8
  const char* groupAlternate;  // also accepted when parsing (what people type instead), or ""
  const char* decimal;
  // Date-time pattern: yyyy, M/MM, d/dd, h/hh (12-hour), H/HH, mm, ss, tt (AM/PM); other
  // characters are literal. A single letter prints without padding and parses 1 or 2 digits.
  const char* dateTime;
};

class TableLocale final : public Locale {
 public:
  explicit TableLocale(const LocaleTable& table) : t_(table) {}
  std::string name() const override { return t_.name; }
  // Rounds half away from zero, as the value reads in its shortest exact form (1.005 -> "1.01").
  std::string formatNumber(double value, int decimals) const override;
  // Optional sign, digits in groups of three, one decimal separator; spaces around are allowed.
  // Strict grouping keeps "1.5" typed for en-US from reading as 15 under de-DE.
  bool parseNumber(std::string_view text, double& out) const override;
  std::string formatDateTime(DateTime local) const override;
  // Only this locale's own pattern, with every field in range; the result is local time.
  bool parseDateTime(std::string_view text, DateTime& out) const override;

 private:
  const LocaleTable& t_;
};

// Null for a locale the game does not know.
std::unique_ptr<Locale> makeLocale(std::string_view name);
// The process's locale from LC_ALL, LC_TIME or LANG ("de_DE.UTF-8" -> "de-DE"), falling back to
// another region of the same language, then to "en-US".
std::string systemLocaleName();
// The same, on given values of those variables (null or empty when unset).
std::string localeNameFromEnvironment(const char* lcAll, const char* lcTime, const char* lang);

}  // namespace rm
