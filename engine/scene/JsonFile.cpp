#include "engine/scene/JsonFile.h"

#include <fstream>
#include <sstream>

#include "platform/Registry.h"

namespace rm::engine {

using nlohmann::json;

namespace {

// Builds the document like the library's own DOM parser, but keeps the position and text of the
// first error instead of throwing whatever exception type the library chose for it.
class LocatingParser {
 public:
  explicit LocatingParser(json& out) : dom_(out, /*allow_exceptions=*/false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(json::string_t& v) { return dom_.key(v); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }
  bool parse_error(std::size_t byte, const std::string& token, const json::exception& e) {
    failed_ = true;
    // Point at the start of the offending token ("1e400"), not at its last character.
    byte_ = token.size() > 1 && byte >= token.size() ? byte - token.size() + 1 : byte;
    what_ = e.what();
    return false;
  }

  bool failed() const { return failed_; }
  std::size_t byte() const { return byte_; }
  // The library's text without its "[json.exception.parse_error.101] parse error at line 1, ..." prefix.
  std::string message() const {
    for (const char* key : {"syntax error", "number overflow"}) {
      auto pos = what_.find(key);
      if (pos != std::string::npos) return what_.substr(pos);
    }
    auto close = what_.find("] ");
    return close == std::string::npos ? what_ : what_.substr(close + 2);
  }

 private:
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  bool failed_ = false;
  std::size_t byte_ = 0;
  std::string what_;
};

}  // namespace

json parseJsonText(const std::string& text, const std::string& label) {
  json doc;
  LocatingParser sax(doc);
  bool ok = false;
  try {
    ok = json::sax_parse(text, &sax, json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {
    throw DataError(label + ": " + e.what());  // not expected: the parser reports through parse_error
  }
  if (ok && !sax.failed()) return doc;
  // Turn the byte offset into line:column for people editing the file.
  size_t line = 1, col = 1;
  for (size_t i = 0; i + 1 < sax.byte() && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  throw DataError(label + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + sax.message());
}

std::shared_ptr<const json> parseJsonFile(const std::filesystem::path& file, const std::string& label) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataError(label + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  return std::make_shared<const json>(parseJsonText(ss.str(), label));
}

const char* jsonTypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}

}  // namespace rm::engine
