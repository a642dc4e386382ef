#pragma once
// Scratch folders, environment variables for one scope, and a stand-in `typst` or the real one.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "system/process.hpp"

namespace morvanta::tex::testing {

class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/morvanta-math-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A `typst` shell script in a folder of its own: put the folder on PATH. It records each run's
// arguments, input and environment next to itself.
class FakeTypst {
 public:
  explicit FakeTypst(const std::string& body) {
    const auto script = dir_.path() / "typst";
    write_text(script, "#!/bin/sh\nLOG='" + dir_.path().string() + "'\necho run >> \"$LOG/runs\"\n" +
                           "printf '%s\\n' \"$@\" > \"$LOG/args\"\ncat > \"$LOG/stdin\"\nenv > \"$LOG/env\"\n" + body +
                           "\n");
    chmod(script.c_str(), 0755);
  }
  // Writes an SVG to its last argument.
  static std::string writer(const std::string& svg) {
    return "for last; do :; done\nprintf '%s' '" + svg + "' > \"$last\"";
  }
  std::string folder() const { return dir_.path().string(); }
  int runs() const {
    const std::string log = read_text(dir_.path() / "runs");
    int count = 0;
    for (std::size_t at = 0; (at = log.find("run", at)) != std::string::npos; at += 3) ++count;
    return count;
  }
  std::string log(const char* name) const { return read_text(dir_.path() / name); }

 private:
  ScratchDir dir_;
};

inline bool typst_on_path() {
  auto child = system::Child::spawn("typst", {"--version"}, system::ChildStreams{.capture = true});
  if (!child) return false;
  const auto output = child->collect();
  return output && output->wait_status == 0;
}

}  // namespace morvanta::tex::testing
