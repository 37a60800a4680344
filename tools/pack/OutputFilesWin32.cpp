// Windows: CREATE_NEW (through sys::OutputFile) refuses any existing name, a link included;
// Windows files carry no mode bits to set, and the check reads the file back by its name.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "sys/Files.h"
#include "tools/pack/OutputFiles.h"

namespace pack {

std::string WriteNewFile(const std::string& path, const std::vector<Piece>& pieces, unsigned) {
  const std::string partial = path + ".partial";
  sys::OutputFile file;
  if (!file.CreateNew(partial, sys::FileAccess::Default)) {
    return partial + ": cannot create it (something may already be there: a file, folder or link someone left, or "
                     "another run's): nothing written";
  }
  bool written = true;
  for (const Piece& piece : pieces) written = written && file.Write(piece.data, piece.size);
  written = file.Close() && written;
  std::vector<std::uint8_t> back;
  {
    std::ifstream in(partial, std::ios::binary);
    back.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::size_t at = 0;
  for (const Piece& piece : pieces) {
    written = written && back.size() - at >= piece.size && std::memcmp(back.data() + at, piece.data, piece.size) == 0;
    at += piece.size;
  }
  written = written && at == back.size();
  std::error_code error;
  if (written) std::filesystem::rename(partial, path, error);
  if (!written || error) {
    // The partial file is ours (CreateNew made it); one that stays is refused by the next run.
    static_cast<void>(sys::RemoveFile(partial));
    return path + ": cannot write" + (error ? ": " + error.message() : std::string());
  }
  return {};
}

unsigned FileMode(const std::string&, unsigned fallback) { return fallback; }

}  // namespace pack
