#pragma once
// The package appended to the executable: the archive read from memory, the INI document of
// config/cg.txt, the skin configuration read from it, and the picture loaders. The application
// object holds exactly one for the whole run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/PackageFailure.h"
#include "config/PackageLocation.h"
#include "config/SkinConfig.h"
#include "config/SkinImage.h"
#include "base/Bitmap.h"

namespace config {

class MemoryZip;

// One key ReadConfig looks up: its section as looked up, its name, and for a text the capacity
// of its field (0 for an integer).
struct KeyLookup {
  std::string section, key;
  std::size_t capacity = 0;
  bool IsText() const { return capacity != 0; }
};

class CSkinPackage {
 public:
  CSkinPackage();
  ~CSkinPackage();
  CSkinPackage(const CSkinPackage&) = delete;
  CSkinPackage& operator=(const CSkinPackage&) = delete;

  // Each step reports which failure happened (FailureText gives what the player is shown).
  // Opens the package appended to the running executable.
  [[nodiscard]] PackageResult OpenPackage();
  // The same for an executable at `path`: the packaging tool and tests read packages this way.
  [[nodiscard]] PackageResult OpenPackageAt(const std::string& path);
  // The same over an executable image already in memory, which must outlive the package.
  [[nodiscard]] PackageResult OpenPackageBytes(const std::uint8_t* data, std::size_t size);
  // Reads member `name` into the INI document.
  [[nodiscard]] PackageResult LoadIni(const std::string& name);
  // Loads INI text into the document without a message; false when the reader rejects it.
  [[nodiscard]] bool LoadIniData(const char* data, std::size_t size);
  // Reads every configuration key. Fails (NoLinks) when linkCount is below 1. Section counts
  // above kMaxSectionCount read that many sections.
  [[nodiscard]] PackageResult ReadConfig();

  // Decodes a PNG member: ImageMissing when the member cannot be read, ImageUndecodable when it
  // is not a picture we decode, or when it would take the package's pictures together past
  // kMaxPackagePixels.
  [[nodiscard]] PackageResult LoadSkinImage(const std::string& name, base::Bitmap& image) const;
  // The launcher background, decoded to 32-bit BGRA with alpha. Fails like LoadSkinImage.
  [[nodiscard]] PackageResult LoadBackgroundImage(const std::string& name, std::shared_ptr<const base::Bitmap>& image) const;

  const SkinConfig& Config() const { return config_; }
  // For set-up only: a tool or a test points the platform elsewhere before a run is made of the
  // package. A run's windows are handed the package as const and never write the configuration.
  SkinConfig& MutableConfig() { return config_; }
  const std::string& GameHeader() const { return gameHeader_; }
  const std::vector<LinkItem>& Links() const { return links_; }
  const std::vector<MenuItem>& Menus() const { return menus_; }
  const std::vector<GamePicture>& GamePictures() const { return gamePictures_; }
  const std::vector<GameButton>& GameButtons() const { return gameButtons_; }
  const std::vector<int>& EdgeImages() const { return edgeImages_; }

  // What the packaging tool reports; valid after OpenPackage.
  ImageLayout Layout() const { return layout_; }
  std::uint64_t PackageSize() const { return packageSize_; }
  MemoryZip* Archive() { return archive_.get(); }

  // Every key ReadConfig reads, in reading order, with one section of each numbered kind
  // (link1, menu1, gamePic1, gamebutton1): what a skin may hold, for the packaging tool's
  // checks and the documentation's test.
  static std::vector<KeyLookup> KeysRead();

  // The INI document's raw value, or the default when absent (for the packaging tool's checks).
  std::string GetText(const char* section, const char* key, const char* defaultValue) const;
  int GetInt(const char* section, const char* key, int defaultValue) const;

 private:
  struct Ini;
  std::string Text(const char* section, const char* key, std::size_t capacity, const char* defaultValue = "") const;
  // A [global] section count, at most kMaxSectionCount.
  int GetCount(const char* key) const;
  PackageResult DecodeMember(const std::string& name, PixelFormatRule rule, base::Bitmap& image) const;

  // The pixels this package's pictures have cost so far (decoding is const: it changes only this).
  mutable PixelBudget pixels_;

  // Set while KeysRead runs: every lookup of ReadConfig is noted here.
  std::vector<KeyLookup>* lookups_ = nullptr;
  std::unique_ptr<Ini> ini_;
  struct Mapping;
  std::unique_ptr<Mapping> mapping_;
  std::unique_ptr<MemoryZip> archive_;
  ImageLayout layout_;
  std::uint64_t packageSize_ = 0;

  SkinConfig config_;
  std::string gameHeader_;
  std::vector<LinkItem> links_;
  std::vector<MenuItem> menus_;
  std::vector<GamePicture> gamePictures_;
  std::vector<GameButton> gameButtons_;
  std::vector<int> edgeImages_;
};

}  // namespace config
