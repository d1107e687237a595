// Runs the `rescue` program as a person or a script would, capturing what it prints.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace rm::test {

struct Outcome {
  int status;
  std::string out;  // standard output and error together
};

inline Outcome runRescue(const std::string& args) {
  std::string cmd = std::string(RM_RESCUE_EXE) + " " + args + " 2>&1";
  Outcome r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace rm::test
