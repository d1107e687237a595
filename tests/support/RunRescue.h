// Runs the `rescue` program as a person or a script would, capturing what it prints.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace rm::test {

struct Outcome {
  int status;
  std::string out;  // standard output and error together
};

inline FILE* startRescue(const std::string& args) {
  return popen((std::string(RM_RESCUE_EXE) + " " + args + " 2>&1").c_str(), "r");
}

inline Outcome finishRescue(FILE* p) {
  Outcome r{-1, {}};
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline Outcome runRescue(const std::string& args) { return finishRescue(startRescue(args)); }

// Independent runs, `atOnce` of them at a time (each its own process: give each its own save
// directory and output files); the outcomes in the order of `runs`.
inline std::vector<Outcome> runRescueTogether(const std::vector<std::string>& runs, size_t atOnce = 4) {
  std::vector<Outcome> out;
  for (size_t first = 0; first < runs.size(); first += atOnce) {
    std::vector<FILE*> started;
    for (size_t i = first; i < std::min(runs.size(), first + atOnce); ++i)
      started.push_back(startRescue(runs[i]));
    for (FILE* p : started) out.push_back(finishRescue(p));
  }
  return out;
}

}  // namespace rm::test
