#pragma once
// Small fixtures for package tests: executables with packages appended, PNG pictures.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ToBytes(const std::string& text);

// A folder removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path Path(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& Root() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for one scope; null stands for the empty setting (putenv on
// both C runtimes: the other calls are missing on one of them).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::string& value);
  std::string name_;
  std::string old_;
};

// A real program image of the build's own format (ELF64 or PE32+), built beside the tests.
Bytes OwnImage();
std::filesystem::path OwnImagePath();

// PNG encoding. colorType and bitDepth as libpng's; rows are packed as PNG wants them.
struct Png {
  int width, height, colorType, bitDepth;
  Bytes pixels;                       // height rows of PNG row bytes
  std::vector<std::uint8_t> palette;  // r,g,b triples
  std::vector<std::uint8_t> transparency;
};
Bytes EncodePng(const Png& png);
Bytes SolidRgbaPng(int width, int height, std::uint32_t rgba);

}  // namespace fixtures
