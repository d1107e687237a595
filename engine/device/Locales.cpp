/*
 * Turns numbers and date-times into text and back by the rules of a small per-locale table, and
 * picks the table that fits the process environment. Date-time formatting and parsing walk the
 * same tokens of the pattern, so a changed pattern affects both alike. Numbers pass through
 * std::to_chars and std::from_chars, which ignore the C locale; the locale's separators are added
 * or removed here. A failed parse returns false and leaves the output argument as it was.
 */
#include "engine/device/Locales.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/device/Calendar.h"

namespace rm {

namespace {

// Order matters: localeNameFromEnvironment takes the first entry of a language when the region is
// unknown, so en_AU gives en-US, not en-GB. TableLocale keeps a reference to its entry, which the
// static storage of this array keeps valid.
constexpr LocaleTable kLocales[] = {
    {"en-US", ",", "", ".", "M/d/yyyy h:mm:ss tt"},
    {"en-GB", ",", "", ".", "dd/MM/yyyy HH:mm:ss"},
    {"de-DE", ".", "", ",", "dd.MM.yyyy HH:mm:ss"},
    // Narrow no-break space for printing; the wider no-break space is what keyboards type.
    {"fr-FR", "\u202F", "\u00A0", ",", "dd/MM/yyyy HH:mm:ss"},
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// An empty separator must not match: it would fit at every position, and parseNumber would then
// advance by zero bytes and loop forever.
bool startsWith(std::string_view s, size_t pos, std::string_view what) {
  return !what.empty() && s.substr(pos, what.size()) == what;
}

// A run of one pattern letter ("yyyy", "M", "tt"), or one literal character (letter 0).
struct Token {
  char letter;
  int count;
  char literal;
};

// Splits "M/d/yyyy" into one M, a slash, one d, a slash and four y. A character outside the letter
// set stands for itself, so a pattern cannot hold those letters as literal text.
std::vector<Token> tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    if (std::string_view("yMdhHmst").find(c) == std::string_view::npos) {
      tokens.push_back({0, 1, c});
      ++i;
      continue;
    }
    size_t j = i;
    while (j < pattern.size() && pattern[j] == c) ++j;
    tokens.push_back({c, static_cast<int>(j - i), 0});
    i = j;
  }
  return tokens;
}

void appendPadded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

std::string grouped(std::string_view digits, std::string_view group) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come, so groups line up from the right: in "1234567" separators
    // fall before index 1 and 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += group;
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string TableLocale::formatNumber(double value, int decimals) const {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  const size_t places = static_cast<size_t>(std::clamp(decimals, 0, 30));
  // The shortest text that reads back as this double, never more than 330 characters in fixed form.
  char buf[400];
  const char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed).ptr;
  std::string_view text(buf, static_cast<size_t>(end - buf));
  const size_t dot = text.find('.');
  std::string digits(text.substr(0, dot));
  std::string fraction(dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1));
  // Rounding works on the decimal text: 1.005 to 2 places has the fraction "005", whose third
  // digit is 5, so "100" becomes "101" and prints as 1.01, although the binary value lies slightly
  // below 1.005.
  const bool roundUp = fraction.size() > places && fraction[places] >= '5';
  fraction.resize(places, '0');
  digits += fraction;
  if (roundUp) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    // All digits were 9: 999.995 to 2 places goes from "99999" to "00000" and needs a leading 1.
    // The split below counts the places from the right, so the extra digit lands in the integer
    // part.
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  // Keeps a negative value that rounds to nothing from printing as "-0.00".
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string out = value < 0 && !zero ? "-" : "";
  out += grouped(std::string_view(digits).substr(0, digits.size() - places), t_.group);
  if (places > 0) {
    out += t_.decimal;
    out += std::string_view(digits).substr(digits.size() - places);
  }
  return out;
}

bool TableLocale::parseNumber(std::string_view text, double& out) const {
  text = trim(text);
  std::string ascii;
  size_t i = 0;
  // std::from_chars rejects a leading plus, so that sign is skipped rather than copied.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    if (text[0] == '-') ascii += '-';
    ++i;
  }
  int run = 0;  // digits since the start or the last group separator
  bool grouped = false, fractional = false, anyDigit = false;
  while (i < text.size()) {
    const char c = text[i];
    if (isDigit(c)) {
      ascii += c;
      anyDigit = true;
      if (!fractional) ++run;
      ++i;
      continue;
    }
    std::string_view sep;
    if (!fractional && (startsWith(text, i, t_.group) || startsWith(text, i, t_.groupAlternate))) {
      sep = startsWith(text, i, t_.group) ? std::string_view(t_.group) : std::string_view(t_.groupAlternate);
      // The first group holds 1 to 3 digits and each later one exactly 3. Under de-DE "1.234,5"
      // passes and becomes "1234.5", while "1.5" ends with a run of 1 and is refused by the check
      // after the loop.
      if (run < 1 || run > 3 || (grouped && run != 3)) return false;
      grouped = true;
      run = 0;
    } else if (!fractional && startsWith(text, i, t_.decimal)) {
      sep = t_.decimal;
      if (grouped && run != 3) return false;
      fractional = true;
      ascii += '.';
    } else {
      return false;
    }
    i += sep.size();
  }
  if (!anyDigit || (grouped && !fractional && run != 3)) return false;
  double value = 0;
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Well-formed digits can still be out of range for a double, such as a 1 followed by 400 zeros;
  // that fails instead of giving infinity.
  if (ec != std::errc() || ptr != last) return false;
  out = value;
  return true;
}

std::string TableLocale::formatDateTime(DateTime local) const {
  std::string out;
  const int hour = local.hour();
  for (const Token& tk : tokenize(t_.dateTime)) {
    switch (tk.letter) {
      case 0:
        out += tk.literal;
        break;
      case 'y':
        appendPadded(out, local.year(), tk.count);
        break;
      case 'M':
        appendPadded(out, local.month(), tk.count);
        break;
      case 'd':
        appendPadded(out, local.day(), tk.count);
        break;
      case 'h':
        appendPadded(out, hour % 12 == 0 ? 12 : hour % 12, tk.count);
        break;
      case 'H':
        appendPadded(out, hour, tk.count);
        break;
      case 'm':
        appendPadded(out, local.minute(), tk.count);
        break;
      case 's':
        appendPadded(out, local.second(), tk.count);
        break;
      case 't':
        out += hour < 12 ? "AM" : "PM";
        break;
    }
  }
  return out;
}

bool TableLocale::parseDateTime(std::string_view text, DateTime& out) const {
  text = trim(text);
  int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
  int pm = -1;  // -1: the pattern has no AM/PM, 0: AM, 1: PM
  size_t pos = 0;
  for (const Token& tk : tokenize(t_.dateTime)) {
    if (tk.letter == 0) {
      if (pos >= text.size() || text[pos] != tk.literal) return false;
      ++pos;
      continue;
    }
    if (tk.letter == 't') {
      std::string marker(text.substr(pos, 2));
      for (char& c : marker) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      if (marker != "AM" && marker != "PM") return false;
      pm = marker == "PM";
      pos += 2;
      continue;
    }
    // One letter: 1 or 2 digits; more letters: exactly that many.
    const size_t least = tk.count == 1 ? 1 : static_cast<size_t>(tk.count);
    const size_t most = tk.count == 1 ? 2 : static_cast<size_t>(tk.count);
    size_t n = 0;
    int value = 0;
    while (n < most && pos + n < text.size() && isDigit(text[pos + n]))
      value = value * 10 + (text[pos + n++] - '0');
    if (n < least) return false;
    pos += n;
    switch (tk.letter) {
      case 'y':
        year = value;
        break;
      case 'M':
        month = value;
        break;
      case 'd':
        day = value;
        break;
      case 'h':
      case 'H':
        // 12 maps to 0, so 12 AM is hour 0 and 12 PM becomes 12 once the marker is applied after
        // the loop. A value outside 1 to 12 turns into 99, which fails the range check even with
        // 12 added.
        hour = tk.letter == 'h' ? (value >= 1 && value <= 12 ? value % 12 : 99) : value;
        break;
      case 'm':
        minute = value;
        break;
      case 's':
        second = value;
        break;
    }
  }
  if (pos != text.size()) return false;
  if (pm == 1) hour += 12;
  // DateTime::fromParts carries out-of-range fields over, so without these checks 25:00 would
  // silently become 01:00 of the next day.
  if (!calendar::isValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59)
    return false;
  out = DateTime::fromParts(year, month, day, hour, minute, second, DateTime::Kind::Local);
  return true;
}

std::unique_ptr<Locale> makeLocale(std::string_view name) {
  for (const LocaleTable& t : kLocales) {
    if (name == t.name) return std::make_unique<TableLocale>(t);
  }
  return nullptr;
}

std::string localeNameFromEnvironment(const char* lcAll, const char* lcTime, const char* lang) {
  std::string_view value;
  // The first variable that is set and not empty decides alone: LC_ALL=C gives en-US even if LANG
  // names German.
  for (const char* v : {lcAll, lcTime, lang}) {
    if (v != nullptr && v[0] != '\0') {
      value = v;
      break;
    }
  }
  // "de_DE.UTF-8@euro" -> "de-DE"; "C" and "POSIX" name no language and fall through.
  value = value.substr(0, value.find_first_of(".@"));
  std::string name(value);
  std::replace(name.begin(), name.end(), '_', '-');
  const std::string language = name.substr(0, name.find('-'));
  for (const LocaleTable& t : kLocales) {
    if (name == t.name) return name;
  }
  for (const LocaleTable& t : kLocales) {
    if (!language.empty() && std::string_view(t.name).substr(0, language.size() + 1) == language + "-")
      return t.name;
  }
  return "en-US";
}

std::string systemLocaleName() {
  return localeNameFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_TIME"), std::getenv("LANG"));
}

}  // namespace rm
