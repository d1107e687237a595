/*
 * Checks how the four locales write and read numbers and dates, and how a locale name is chosen
 * from environment values. Formatting and parsing are tested as a pair: what a locale writes it
 * must read back to the same value, and it must refuse text in another locale's style instead of
 * misreading it. The locale helper builds each Locale on first use and hands the same object to
 * later tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/Locales.h"

namespace rm {
namespace {

// A macro rather than a constant, so that it joins the string literals beside it. Keeping the
// pieces apart also matters: a hex escape takes in every hex digit that follows, so "\xAF" and
// "567" in one literal would be read as a single number.
#define NNBSP "\xE2\x80\xAF"  // narrow no-break space, the French group separator
// French text with this wider space is accepted when parsing, though formatting writes the narrow
// one.
#define NBSP "\xC2\xA0"

const Locale& locale(const char* name) {
  // The vector holds pointers, so a Locale stays where it is when the vector grows, and references
  // handed out earlier remain valid.
  static std::vector<std::unique_ptr<Locale>> made;
  for (const auto& l : made)
    if (l->name() == name) return *l;
  made.push_back(makeLocale(name));
  if (!made.back()) throw std::runtime_error(std::string("no locale ") + name);
  return *made.back();
}

TEST(Locale, FormatNumberGroupsAndRoundsHalfAwayFromZero) {
  // Rounding comes before grouping: 999.995 with two decimals carries into a new digit and becomes
  // "1,000.00". The sign is dropped once nothing but zeros is left. Negative decimals act as none,
  // so 12.5 with -1 gives "13". The value 1e21 is too large for a 64-bit integer, so digits cannot
  // be taken from one.
  const struct {
    const char* locale;
    double value;
    int decimals;
    const char* expected;
  } cases[] = {
      {"en-US", 1500, 0, "1,500"},
      {"en-US", 123, 0, "123"},
      {"en-US", 100000, 0, "100,000"},
      {"en-US", 1234567.891, 2, "1,234,567.89"},
      {"en-US", 0.5, 0, "1"},
      {"en-US", 2.5, 0, "3"},  // not to even
      {"en-US", -2.5, 0, "-3"},
      {"en-US", 1.005, 2, "1.01"},  // as written, though the double is a hair below
      {"en-US", 999.995, 2, "1,000.00"},
      {"en-US", 999999.5, 0, "1,000,000"},
      {"en-US", -0.001, 2, "0.00"},  // no "-0.00"
      {"en-US", 0, 3, "0.000"},
      {"en-US", -1234.5, 1, "-1,234.5"},
      {"en-US", 1e21, 0, "1,000,000,000,000,000,000,000"},
      {"en-US", 12.5, -1, "13"},
      {"en-GB", 1500.25, 1, "1,500.3"},
      {"de-DE", 1234567.891, 2, "1.234.567,89"},
      {"de-DE", -0.5, 0, "-1"},
      {"fr-FR", 1234567.891, 2, "1" NNBSP "234" NNBSP "567,89"},
      {"fr-FR", 999, 1, "999,0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(locale(c.locale).formatNumber(c.value, c.decimals), c.expected)
        << c.locale << " " << c.value << " with " << c.decimals;
  }
  // Values that are not finite skip grouping and decimals and come out as words.
  EXPECT_EQ(locale("en-US").formatNumber(NAN, 2), "NaN");
  EXPECT_EQ(locale("en-US").formatNumber(-INFINITY, 2), "-Infinity");
}

TEST(Locale, ParseNumberTakesOnlyTheLocalesOwnWriting) {
  // Group separators are optional, but when one is used each group after the first needs exactly
  // three digits: "1,50,000" fails on its middle group. The same rule refuses "1.5" in de-DE,
  // where the dot separates groups. One sign and outer spaces are allowed, and exponents are not.
  const struct {
    const char* locale;
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"en-US", "1,500", true, 1500},
      {"en-US", "  -1,234.5 ", true, -1234.5},
      {"en-US", "+3", true, 3},
      {"en-US", "1500", true, 1500},
      {"en-US", ".5", true, 0.5},
      {"en-US", "1,000,000.25", true, 1000000.25},
      {"en-US", "1,5", false, 0},
      {"en-US", "1,50,000", false, 0},
      {"en-US", ",500", false, 0},
      {"en-US", "1,500,", false, 0},
      {"en-US", "1.2.3", false, 0},
      {"en-US", "1.500,5", false, 0},
      {"en-US", "12abc", false, 0},
      {"en-US", "1e5", false, 0},
      {"en-US", "1 500", false, 0},
      {"en-US", "--1", false, 0},
      {"en-US", "", false, 0},
      {"en-US", "-", false, 0},
      {"en-US", "   ", false, 0},
      {"en-GB", "1,500.5", true, 1500.5},
      {"de-DE", "1.500", true, 1500},
      {"de-DE", "1,5", true, 1.5},
      {"de-DE", "-1.234,5", true, -1234.5},
      {"de-DE", "1.5", false, 0},  // en-US for one and a half, not fifteen
      {"de-DE", "1,500.00", false, 0},
      {"fr-FR", "1" NNBSP "500,5", true, 1500.5},
      {"fr-FR", "1" NBSP "500", true, 1500},
      {"fr-FR", "1500,5", true, 1500.5},
      {"fr-FR", "1.5", false, 0},
  };
  for (const auto& c : cases) {
    // A value that no row expects, so any write to out during a refused parse shows up.
    double out = -999;
    EXPECT_EQ(locale(c.locale).parseNumber(c.text, out), c.ok) << c.locale << " \"" << c.text << "\"";
    EXPECT_EQ(out, c.ok ? c.value : -999)
        << c.locale << " \"" << c.text << "\" must leave out alone when refused";
  }
}

TEST(Locale, FormattedNumbersParseBack) {
  for (const char* name : {"en-US", "en-GB", "de-DE", "fr-FR"}) {
    // Every value is a multiple of 1/8, so it is exact in binary and fits in three decimals. That
    // is what allows the comparison below to ask for equality without a tolerance.
    for (double v : {0.0, -7.25, 1234.5, 987654321.125}) {
      double back = 0;
      const std::string text = locale(name).formatNumber(v, 3);
      ASSERT_TRUE(locale(name).parseNumber(text, back)) << name << " " << text;
      EXPECT_EQ(back, v) << name << " " << text;
    }
  }
}

TEST(Locale, DateTimeTextsAndTheirRoundTrip) {
  // en-US leaves day, month and hour unpadded and uses a 12-hour clock: hour 21 is written as 9
  // PM, and both midnight and noon as 12, told apart by AM and PM. The other locales pad to two
  // digits and use 24 hours. Years always take four digits, as in 0001.
  const struct {
    const char* locale;
    DateTime local;
    const char* expected;
  } cases[] = {
      {"en-US", DateTime::fromParts(2026, 12, 23, 10, 52, 55), "12/23/2026 10:52:55 AM"},
      {"en-US", DateTime::fromParts(2026, 12, 3, 21, 5, 7), "12/3/2026 9:05:07 PM"},
      {"en-US", DateTime::fromParts(2027, 1, 1, 0, 0, 0), "1/1/2027 12:00:00 AM"},
      {"en-US", DateTime::fromParts(2027, 1, 1, 12, 0, 0), "1/1/2027 12:00:00 PM"},
      {"en-US", DateTime::fromParts(1, 1, 1, 0, 0, 0), "1/1/0001 12:00:00 AM"},
      {"en-GB", DateTime::fromParts(2026, 12, 23, 10, 52, 55), "23/12/2026 10:52:55"},
      {"en-GB", DateTime::fromParts(2026, 12, 3, 21, 5, 7), "03/12/2026 21:05:07"},
      {"en-GB", DateTime::fromParts(2024, 2, 29, 0, 0, 0), "29/02/2024 00:00:00"},
      {"de-DE", DateTime::fromParts(2026, 12, 23, 10, 52, 55), "23.12.2026 10:52:55"},
      {"de-DE", DateTime::fromParts(9999, 12, 31, 23, 59, 59), "31.12.9999 23:59:59"},
      {"fr-FR", DateTime::fromParts(2026, 12, 3, 21, 5, 7), "03/12/2026 21:05:07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.expected);
    EXPECT_EQ(locale(c.locale).formatDateTime(c.local), c.expected);
    DateTime parsed{};
    ASSERT_TRUE(locale(c.locale).parseDateTime(c.expected, parsed));
    EXPECT_EQ(parsed, c.local);
    // The text names no zone, so the parser has to mark the result as local time itself.
    EXPECT_EQ(parsed.kind, DateTime::Kind::Local);
  }
}

TEST(Locale, ParseDateTimeRefusesOtherLocalesAndImpossibleFields) {
  // en-US accepts padded fields and a lower-case "pm", but its hour must lie between 1 and 12. The
  // en-GB layout is strict: two digits for the day, four for the year. Days are checked against
  // the real month, so 29 February passes in 2024 and fails in 2025 and also in 1900, a century
  // year without a leap day.
  const struct {
    const char* locale;
    const char* text;
    bool ok;
  } cases[] = {
      {"de-DE", "12/23/2026 10:52:55 AM", false},
      {"en-GB", "12/23/2026 10:52:55 AM", false},
      {"fr-FR", "12/23/2026 10:52:55 AM", false},
      {"en-US", "23.12.2026 10:52:55", false},
      {"en-US", "23/12/2026 10:52:55", false},
      {"en-US", "12/23/2026 10:52:55", false},  // no AM/PM
      {"en-GB", "23.12.2026 10:52:55", false},
      {"de-DE", "23/12/2026 10:52:55", false},
      {"en-US", " 12/23/2026 10:52:55 pm ", true},
      {"en-US", "02/03/2026 01:02:03 AM", true},
      {"en-US", "2/30/2024 1:00:00 PM", false},
      {"en-US", "13/1/2026 1:00:00 PM", false},
      {"en-US", "1/1/2026 13:00:00 PM", false},
      {"en-US", "1/1/2026 0:00:00 AM", false},
      {"en-US", "1/1/2026 1:00:00 XM", false},
      {"en-US", "123/1/2026 1:00:00 PM", false},
      {"en-GB", "29/02/2025 10:00:00", false},
      {"en-GB", "29/02/2024 10:00:00", true},
      {"en-GB", "29/02/1900 10:00:00", false},
      {"en-GB", "31/04/2026 10:00:00", false},
      {"en-GB", "00/01/2026 10:00:00", false},
      {"en-GB", "01/01/0000 10:00:00", false},
      {"en-GB", "23/12/2026 24:00:00", false},
      {"en-GB", "23/12/2026 10:60:00", false},
      {"en-GB", "23/12/2026 10:52:60", false},
      {"en-GB", "3/12/2026 10:52:55", false},
      {"en-GB", "23/12/26 10:52:55", false},
      {"en-GB", "23/12/2026 10:52:55 extra", false},
      {"en-GB", "23/12/2026", false},
      {"en-GB", "", false},
  };
  for (const auto& c : cases) {
    DateTime out{};
    EXPECT_EQ(locale(c.locale).parseDateTime(c.text, out), c.ok) << c.locale << " \"" << c.text << "\"";
  }
}

TEST(Locale, KnownNamesOnlyAndSystemNameFromEnvironment) {
  // makeLocale gives null for a name it does not know and picks no substitute. The fallback to
  // en-US belongs to localeNameFromEnvironment.
  EXPECT_EQ(makeLocale("xx-YY"), nullptr);
  EXPECT_EQ(makeLocale(""), nullptr);
  for (const char* name : {"en-US", "en-GB", "de-DE", "fr-FR"}) EXPECT_EQ(makeLocale(name)->name(), name);

  // LC_ALL comes before LC_TIME, and LC_TIME before LANG. The first one that applies decides
  // alone: "POSIX" gives en-US even though LANG asks for German. The encoding suffix is ignored,
  // and an unlisted region falls back to its language, so de_AT becomes de-DE.
  const struct {
    const char *lcAll, *lcTime, *lang;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
      {"fr_FR.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", "fr-FR"},
      {"", "en_GB.UTF-8@euro", "de_DE", "en-GB"},
      {nullptr, nullptr, "de_AT.UTF-8", "de-DE"},  // same language, another region
      {nullptr, nullptr, "en", "en-US"},
      {nullptr, nullptr, "C.UTF-8", "en-US"},
      {"POSIX", nullptr, "de_DE", "en-US"},
      {nullptr, nullptr, "ja_JP.UTF-8", "en-US"},
      {nullptr, nullptr, nullptr, "en-US"},
  };
  for (const auto& c : cases) {
    // Null values are printed as "-", because streaming a null char pointer is undefined
    // behaviour.
    EXPECT_EQ(localeNameFromEnvironment(c.lcAll, c.lcTime, c.lang), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcTime ? c.lcTime : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace rm
