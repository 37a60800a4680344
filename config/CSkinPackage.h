#pragma once
// The package appended to the executable: the archive read from memory, the INI document of
// config/cg.txt, the skin configuration read from it, and the picture loaders. The application
// object holds exactly one for the whole run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/PackageLocation.h"
#include "config/SkinConfig.h"
#include "config/SkinImage.h"
#include "ui/Bitmap.h"

namespace config {

class MemoryZip;

class CSkinPackage {
 public:
  CSkinPackage();
  ~CSkinPackage();
  CSkinPackage(const CSkinPackage&) = delete;
  CSkinPackage& operator=(const CSkinPackage&) = delete;

  // Opens the package appended to the running executable. False after a failure, whose
  // message box (if it has one) has been shown.
  bool OpenPackage();
  // The same for an executable at `path`: the packaging tool and tests read packages this way.
  bool OpenPackageAt(const std::string& path);
  // The same over an executable image already in memory, which must outlive the package.
  bool OpenPackageBytes(const std::uint8_t* data, std::size_t size);
  // Reads member `name` into the INI document.
  bool LoadIni(const std::string& name);
  // Loads INI text into the document without a message; false when the reader rejects it.
  bool LoadIniData(const char* data, std::size_t size);
  // Reads every configuration key. False when linkCount is below 1. Section counts above
  // kMaxSectionCount read that many sections.
  bool ReadConfig();

  // Decodes a PNG member. A missing member shows "读取图片失败"; a bad picture fails silently.
  bool LoadSkinImage(const std::string& name, ui::Bitmap& image);
  // The launcher background, decoded to 32-bit BGRA with alpha. Fails like LoadSkinImage, and
  // also (silently) when the member is not a picture.
  bool LoadBackgroundImage(const std::string& name, std::shared_ptr<const ui::Bitmap>& image);

  const SkinConfig& Config() const { return config_; }
  SkinConfig& MutableConfig() { return config_; }  // skey and the GM chat button change at run time
  const std::string& GameHeader() const { return gameHeader_; }
  const std::vector<LinkItem>& Links() const { return links_; }
  const std::vector<MenuItem>& Menus() const { return menus_; }
  const std::vector<GamePicture>& GamePictures() const { return gamePictures_; }
  const std::vector<GameButton>& GameButtons() const { return gameButtons_; }
  std::vector<GameButton>& MutableGameButtons() { return gameButtons_; }
  const std::vector<int>& EdgeImages() const { return edgeImages_; }

  // What the packaging tool reports; valid after OpenPackage.
  ImageLayout Layout() const { return layout_; }
  std::uint64_t PackageSize() const { return packageSize_; }
  MemoryZip* Archive() { return archive_.get(); }

  // The INI document's raw value, or the default when absent (for the packaging tool's checks).
  std::string GetText(const char* section, const char* key, const char* defaultValue) const;
  int GetInt(const char* section, const char* key, int defaultValue) const;

 private:
  struct Ini;
  std::string Text(const char* section, const char* key, std::size_t capacity, const char* defaultValue = "") const;
  // A [global] section count, at most kMaxSectionCount.
  int GetCount(const char* key) const;
  // A picture member decoded; a missing member shows "读取图片失败", a bad picture is silent.
  std::optional<ui::Bitmap> DecodeMember(const std::string& name, PixelFormatRule rule);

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
