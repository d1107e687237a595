// The engine's log: plain, warning and error lines, echoed to standard output and optionally a file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rm {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  // Plain lines print as they are; warnings and errors get a "Warning: " / "Error: " prefix.
  void write(LogLevel level, std::string_view text);

  // The lines kept for checks (input scripts, tests) while the engine keeps a history.
  const std::vector<LogLine>& history() const { return history_; }
  bool contains(std::string_view fragment) const;
  int errorCount() const { return errors_; }

 protected:
  // Sinks are set up by the engine only, through engine::EngineLog (engine/core/Writers.h).
  void setEcho(bool toStdout) { echo_ = toStdout; }
  bool openFile(const std::string& path);  // false if it cannot be created
  // Keeps every line for checks; off by default so long sessions stay small.
  void keepHistory(bool keep) { keepHistory_ = keep; }
  void clearHistory() {
    history_.clear();
    errors_ = 0;
  }

 private:
  bool echo_ = true;
  bool keepHistory_ = false;
  int errors_ = 0;
  std::FILE* file_ = nullptr;
  std::vector<LogLine> history_;
};

}  // namespace rm
