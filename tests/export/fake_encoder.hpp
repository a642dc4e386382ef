#pragma once
// Stand-in encoders: small shell scripts that record their arguments and input.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace morvanta::exporting::testing {

class FakeEncoder {
 public:
  // body runs under /bin/sh with the folder as $DIR.
  explicit FakeEncoder(const std::string& body) {
    char pattern[] = "/tmp/morvanta-encoder-XXXXXX";
    dir_ = mkdtemp(pattern);
    script_ = dir_ / "encoder";
    std::ofstream(script_) << "#!/bin/sh\nDIR='" << dir_.string() << "'\n" << body << "\n";
    chmod(script_.c_str(), 0755);
  }
  ~FakeEncoder() { std::filesystem::remove_all(dir_); }

  // Records every argument on its own line and keeps the input; then exits with code. Its
  // reaching the end of input also shows that no copy of the pipe leaked into the child.
  static std::string recorder(int code = 0) {
    return "printf '%s\\n' \"$@\" > \"$DIR/args\"\ncat > \"$DIR/input\"\nexit " + std::to_string(code);
  }

  std::string program() const { return script_.string(); }
  std::vector<std::string> args() const {
    std::ifstream in(dir_ / "args");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }
  std::vector<std::uint8_t> input() const {
    std::ifstream in(dir_ / "input", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path script_;
};

// Sets MORVANTA_FFMPEG for one scope.
class EncoderVariable {
 public:
  explicit EncoderVariable(const std::string& value) { setenv("MORVANTA_FFMPEG", value.c_str(), 1); }
  ~EncoderVariable() { unsetenv("MORVANTA_FFMPEG"); }
};

}  // namespace morvanta::exporting::testing
