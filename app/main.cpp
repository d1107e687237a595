#include "engine/runner/Cli.h"

// The result of runCli becomes the process's exit code.
int main(int argc, char** argv) { return rm::engine::runCli(argc, argv); }
