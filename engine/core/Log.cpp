#include "platform/Log.h"

namespace rm {

namespace {

std::string_view prefixOf(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "Warning: ";
    case LogLevel::Error:
      return "Error: ";
    case LogLevel::Info:
      break;
  }
  return {};
}

// One fwrite per line, then a flush: a crash or kill right after a line must not lose it.
void emit(std::FILE* out, std::string_view prefix, std::string_view text) {
  std::string line;
  line.reserve(prefix.size() + text.size() + 1);
  line.append(prefix).append(text).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

}  // namespace

Log::Log() = default;

Log::~Log() {
  if (file_ != nullptr) std::fclose(file_);
}

void Log::write(LogLevel level, std::string_view text) {
  std::string_view prefix = prefixOf(level);
  // Errors go to standard error, once; the rest of the log is the program's output.
  if (echo_) emit(level == LogLevel::Error ? stderr : stdout, prefix, text);
  if (file_ != nullptr) emit(file_, prefix, text);
  if (level == LogLevel::Error) ++errors_;
  if (keepHistory_) history_.push_back({level, std::string(text)});
}

bool Log::openFile(const std::string& path) {
  // Each run starts its own log; the previous run's file is replaced.
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  if (file_ != nullptr) std::fclose(file_);
  file_ = f;
  return true;
}

// Matches against the line as printed, so checks may include the "Error: " prefix or not.
bool Log::contains(std::string_view fragment) const {
  for (const LogLine& line : history_) {
    std::string printed(prefixOf(line.level));
    printed += line.text;
    if (printed.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace rm
