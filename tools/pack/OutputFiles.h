#pragma once
// The files the packaging tool writes. Operators run it in shared folders (a temporary folder,
// a build server's output folder): a file or link another user left at the output's name must
// never be written through, have its mode changed, or be taken for our output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pack {

// One run of bytes of the file, in order.
struct Piece {
  const std::uint8_t* data;
  std::size_t size;
};

// Writes the pieces as the file `path`. The file is created new as `path`.partial
// (O_CREAT|O_EXCL|O_NOFOLLOW: a file, folder or link already at that name is refused, never
// opened or removed), given `mode` on its descriptor, written, read back through the same
// descriptor and compared, then renamed over `path` (a link at `path` is replaced, never
// followed). Empty on success; otherwise why not, and the partial file we made is gone.
[[nodiscard]] std::string WriteNewFile(const std::string& path, const std::vector<Piece>& pieces, unsigned mode);

// The permission bits of an existing file, or `fallback` when it cannot be read.
unsigned FileMode(const std::string& path, unsigned fallback);

}  // namespace pack
