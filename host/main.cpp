/*
 * Hands the command line to mirevo::run, whose result becomes the exit status.
 */
#include <string>
#include <vector>

#include "app/run.hpp"

// Skips argv[0], so "app --x" passes just "--x".
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return mirevo::run(args);
}
