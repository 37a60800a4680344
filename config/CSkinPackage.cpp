/*
 * Reads the skin package appended to the client's executable: maps the file, opens the archive
 * that follows the executable image, loads an INI member and fills the configuration and the lists
 * of links, menus, pictures and buttons from it, and decodes PNG members on request. The calls go
 * in order: open the package, then LoadIni, then ReadConfig; pictures need only the open package.
 * The archive reads straight from the mapped bytes, so the mapping is kept as long as the package
 * object. Failures come back as a PackageResult that tests false, usually with a trace line giving
 * the finer reason.
 */
#include "config/CSkinPackage.h"

#include <SimpleIni.h>

#include "base/FixedText.h"
#include "base/Trace.h"
#include "config/MemoryZip.h"
#include "config/SkinImage.h"
#include "sys/ExecutableFile.h"

namespace config {
namespace {

// Builds a failed result; success is the empty result, written as return {}. The member name is
// filled in only where one particular member is to blame.
PackageResult Failed(PackageFailure failure, std::string member = {}) { return {failure, std::move(member)}; }

const char kGlobal[] = "global";

}  // namespace

// The INI document: single-byte text (code page 936 is never converted), case-insensitive
// names, one value per key (the last occurrence counts), no multi-line values.
struct CSkinPackage::Ini {
  // The flags are, in order, UTF-8, multiple values per key and multi-line values.
  CSimpleIniA document{false, false, false};
};

// Owns the mapped executable. It exists only behind mapping_, which stays empty until
// OpenPackageAt succeeds and so also tells whether a file is already open.
struct CSkinPackage::Mapping {
  sys::MappedFile file;
};

// The document and the archive exist from the start, so the other methods use them without a null
// check; before anything is loaded, lookups simply fall back to their defaults.
CSkinPackage::CSkinPackage() : ini_(std::make_unique<Ini>()), archive_(std::make_unique<MemoryZip>()) {}
// Defined here because Ini and Mapping are complete types only in this file, and deleting them
// through their owners needs the full types.
CSkinPackage::~CSkinPackage() = default;

PackageResult CSkinPackage::OpenPackage() { return OpenPackageAt(sys::ExecutablePath()); }

// Maps the file into a local Mapping and hands its bytes to OpenPackageBytes. The mapping becomes
// a member only on success; on any failure the local owner unmaps the file on return.
PackageResult CSkinPackage::OpenPackageAt(const std::string& path) {
  if (mapping_) return Failed(PackageFailure::AlreadyOpen);  // opened once per run
  auto mapping = std::make_unique<Mapping>();
  switch (mapping->file.Open(path)) {
    case sys::MapResult::Ok: break;
    case sys::MapResult::MappingFailed:
      trace::Event("startup").Utf8("step", "package").Utf8("failure", "mapping").Write();
      return Failed(PackageFailure::MappingFailed);
    // A view that cannot be made is reported as a failed open; only MappingFailed has a failure
    // code of its own.
    case sys::MapResult::OpenFailed:
    case sys::MapResult::ViewFailed:
      trace::Event("startup").Utf8("step", "package").Utf8("failure", "open").Write();
      return Failed(PackageFailure::OpenFailed);
  }
  PackageResult opened = OpenPackageBytes(mapping->file.Data(), mapping->file.Size());
  // Moving the owner leaves the Mapping object itself in place, so the pointers the archive was
  // given stay valid.
  if (opened) mapping_ = std::move(mapping);  // the archive reads from these bytes for the rest of the run
  return opened;
}

// Opens a package from bytes already in memory. The bytes are not owned here, so the caller must
// keep them alive and unchanged while members are still to be read.
PackageResult CSkinPackage::OpenPackageBytes(const std::uint8_t* data, std::size_t size) {
  // Needed beside the test of mapping_ in OpenPackageAt, because a package opened directly from
  // bytes never sets mapping_.
  if (archive_->IsOpen()) return Failed(PackageFailure::AlreadyOpen);
  const std::optional<ImageLayout> layout = LocateImageEnd(data, size);
  // The second test also keeps the subtraction below from reaching zero or wrapping. With 1000
  // bytes and an image end of 900 the package is the 100 bytes from offset 900; an image end of
  // 1000 leaves nothing to open.
  if (!layout || layout->imageEnd >= size) {
    trace::Event("startup").Utf8("step", "package").Utf8("failure", "nothing appended").Write();
    return Failed(PackageFailure::NothingAppended);
  }
  layout_ = *layout;
  packageSize_ = size - layout->imageEnd;
  if (!archive_->Open(data + layout->imageEnd, static_cast<std::size_t>(packageSize_))) {
    // Both cases return NotAnArchive; only the trace tells a file that is no archive from one
    // refused for its size.
    trace::Event("startup").Utf8("step", "package")
        .Utf8("failure", archive_->Refusal().empty() ? "not an archive" : "over the package budget").Write();
    return Failed(PackageFailure::NotAnArchive);
  }
  trace::Event("startup").Utf8("step", "package").Int("start", static_cast<std::int64_t>(layout_.imageEnd))
      .Int("size", static_cast<std::int64_t>(packageSize_)).Write();
  return {};
}

// Reads the whole member into memory and parses it from there. The document keeps its own copy of
// the text, so the buffer may go when this returns.
PackageResult CSkinPackage::LoadIni(const std::string& name) {
  std::vector<std::uint8_t> text;
  if (archive_->Read(name, text) != MemberStatus::Ok) {
    trace::Event("startup").Utf8("step", "ini").Text("member", name).Utf8("failure", "missing").Write();
    return Failed(PackageFailure::IniMissing, name);
  }
  if (!LoadIniData(reinterpret_cast<const char*>(text.data()), text.size())) {
    trace::Event("startup").Utf8("step", "ini").Text("member", name).Utf8("failure", "rejected").Write();
    return Failed(PackageFailure::IniRejected, name);
  }
  return {};
}

// SimpleIni reports errors as negative values, so zero or more is success. A second load adds to
// the document instead of replacing it, with later values winning.
bool CSkinPackage::LoadIniData(const char* data, std::size_t size) {
  return ini_->document.LoadData(data, size) >= 0;
}

// The plain lookup: nothing is recorded and nothing is cut, unlike in Text. The default must not
// be null, since it becomes a std::string when the key is missing.
std::string CSkinPackage::GetText(const char* section, const char* key, const char* defaultValue) const {
  return ini_->document.GetValue(section, key, defaultValue);
}

// The default stands in only for a missing key. A key that is present with an empty value is still
// parsed as a number.
int CSkinPackage::GetInt(const char* section, const char* key, int defaultValue) const {
  // Capacity 0 marks the key as a number; Text records the real capacity.
  if (lookups_) lookups_->push_back({section, key, 0});
  const char* value = ini_->document.GetValue(section, key, nullptr);
  return value ? base::ParseIntLikeAtoi(value) : defaultValue;
}

// Caps the count from above only, which bounds the loops and lists in ReadConfig whatever the INI
// says. A missing key gives 0, and a negative value passes through; in both cases a loop counting
// from 1 does not run.
int CSkinPackage::GetCount(const char* key) const {
  const int count = GetInt(kGlobal, key, 0);
  return count < kMaxSectionCount ? count : kMaxSectionCount;
}

// The lookup is recorded before the value is fetched, so keys absent from the document are listed
// too. The cut applies to the default as well as to a configured value.
std::string CSkinPackage::Text(const char* section, const char* key, std::size_t capacity,
                               const char* defaultValue) const {
  if (lookups_) lookups_->push_back({section, key, capacity});
  return base::CutToCapacity(GetText(section, key, defaultValue), capacity);
}

// Lists the keys by running the real ReadConfig with a recorder attached, so the list follows the
// reading code and needs no upkeep of its own.
std::vector<KeyLookup> CSkinPackage::KeysRead() {
  // Each count is 1 so that each section loop runs exactly once, recording the keys of link1,
  // menu1, gamePic1 and gamebutton1. Without linkCount, ReadConfig would stop before its sections.
  // A new counted section needs its count added here.
  static const char kOneOfEach[] = "[global]\nlinkCount=1\nmenuCount=1\npicCount=1\ngameButtonCount=1\n";
  CSkinPackage package;
  std::vector<KeyLookup> lookups;
  package.lookups_ = &lookups;
  // Only the lookups matter here: the fixed text always loads and has its one link.
  (void)package.LoadIniData(kOneOfEach, sizeof kOneOfEach - 1);
  (void)package.ReadConfig();
  return lookups;
}

// Fills config_ and the lists from the loaded document. The lists are cleared before they are
// filled, so a repeated call does not pile up entries. Missing keys take their defaults; the one
// failure is a link count below 1, and by then the global settings have already been replaced.
PackageResult CSkinPackage::ReadConfig() {
  namespace cap = capacity;
  SkinConfig& c = config_;
  gameHeader_ = Text(kGlobal, "gameheader", cap::kGameHeader);
  links_.clear();

  const int linkCount = GetCount("linkCount");
  c.left = GetInt(kGlobal, "left", 0);
  c.right = GetInt(kGlobal, "right", 0);
  c.top = GetInt(kGlobal, "top", 0);
  c.bottom = GetInt(kGlobal, "bottom", 0);
  c.topLeftImage = GetInt(kGlobal, "topLeftImage", 0);
  c.topRightImage = GetInt(kGlobal, "topRightImage", 0);
  c.bottomLeftImage = GetInt(kGlobal, "bottomLeftImage", 0);
  c.bottomRight = GetInt(kGlobal, "bottomRight", 0);
  c.topImage = GetInt(kGlobal, "topImage", 0);
  c.leftImage = GetInt(kGlobal, "leftImage", 0);
  c.htmlHeadHeight = GetInt(kGlobal, "htmlHeadHeight", 0);
  c.minGameWidth = GetInt(kGlobal, "minGameWidth", 800);
  c.minGameHeight = GetInt(kGlobal, "minGameHeight", 600);

  c.urlplatform = Text(kGlobal, "urlplatform", cap::kPlatformText);
  c.platform = Text(kGlobal, "platform", cap::kPlatformText);
  c.gkey = Text(kGlobal, "gkey", cap::kPlatformText);
  c.skey = Text(kGlobal, "skey", cap::kPlatformText);
  c.sign = Text(kGlobal, "sign", cap::kPlatformText);

  // Entry i - 1 holds edgeImage i, so edgeImage1 is at index 0. A missing key adds the default,
  // which keeps the list at kEdgeImageCount entries with no gaps.
  edgeImages_.clear();
  for (int i = 1; i <= kEdgeImageCount; ++i) {
    const std::string key = "edgeImage" + std::to_string(i);
    edgeImages_.push_back(GetInt(kGlobal, key.c_str(), kDefaultEdgeImage));
  }

  c.titleColor = GetInt(kGlobal, "titleColor", kWhite);
  c.loginCenterColor = GetInt(kGlobal, "loginCenterColor", kWhite);
  c.titleBandColor = GetInt(kGlobal, "titleBandColor", kDefaultTitleBandColor);
  c.title = Text(kGlobal, "title", cap::kTitle);
  c.firstUrl = Text(kGlobal, "firstUrl", cap::kFirstUrl);
  c.notityTitle = Text(kGlobal, "notityTitle", cap::kNotityTitle);
  c.notifyCloseTitle = Text(kGlobal, "notifyCloseTitle", cap::kNotifyCloseTitle);
  c.clearFlashTitle = Text(kGlobal, "clearFlashTitle", cap::kClearFlashTitle);
  c.clearFlashMsg = Text(kGlobal, "clearFlashMsg", cap::kClearFlashMsg);
  c.closeMsg = Text(kGlobal, "closeMsg", cap::kCloseMsg);
  c.versionUrl = Text(kGlobal, "versionUrl", cap::kVersionUrl);
  c.exeUrl = Text(kGlobal, "exeUrl", cap::kExeUrl);
  c.linuxExeUrl = Text(kGlobal, "linuxExeUrl", cap::kExeUrl);
  c.server = Text(kGlobal, "server", cap::kServer);
  c.version = Text(kGlobal, "version", cap::kVersion);
  c.updateKey = Text(kGlobal, "updateKey", cap::kUpdateKey);
  c.gameSiteDomain = Text(kGlobal, "gameSiteDomain", cap::kGameSiteDomain);
  // Any value other than 0 turns this on, negative numbers included.
  c.requireHttps = GetInt(kGlobal, "requireHttps", 0) != 0;
  c.shortcutName = Text(kGlobal, "shortcutName", cap::kShortcutName, kDefaultShortcutName);
  c.pageEngine = Text(kGlobal, "pageEngine", cap::kPageEngine);
  // Only when configured: a missing or empty value makes the client write nothing.
  const auto configuredInt = [this](const char* key) -> std::optional<int> {
    // Read as text because GetInt could not tell a missing key from a configured 0: "0" yields the
    // number 0, while an empty value yields nothing.
    const std::string text = Text(kGlobal, key, cap::kControlMode);
    if (text.empty()) return std::nullopt;
    return base::ParseIntLikeAtoi(text);
  };
  c.controlDocumentMode = configuredInt("controlDocumentMode");
  c.controlGpuRendering = configuredInt("controlGpuRendering");
  c.port = GetInt(kGlobal, "port", 80);
  const int menuCount = GetCount("menuCount");
  c.logx = GetInt(kGlobal, "logx", 0);
  c.logy = GetInt(kGlobal, "logy", 0);
  c.titlex = GetInt(kGlobal, "titlex", 0);
  c.titley = GetInt(kGlobal, "titley", 0);
  c.titleWidth = GetInt(kGlobal, "titleWidth", 0);
  c.titleHeight = GetInt(kGlobal, "titleHeight", 0);

  // A missing linkCount reads as 0 and also ends here. The other lists are emptied first so that
  // nothing from an earlier call remains beside the new settings.
  if (linkCount < 1) {
    menus_.clear();
    gamePictures_.clear();
    gameButtons_.clear();
    trace::Event("startup").Utf8("step", "config").Utf8("failure", "linkCount below 1").Write();
    return Failed(PackageFailure::NoLinks);
  }

  // Sections are numbered from 1, and the count alone decides how many entries there are. With
  // linkCount=2 and no link2 section, the second entry still exists, with the url "_blank" and
  // zeros.
  for (int n = 1; n <= linkCount; ++n) {
    const std::string section = "link" + std::to_string(n);
    const char* s = section.c_str();
    LinkItem link;
    link.url = Text(s, "url", cap::kLinkUrl, "_blank");
    link.x = GetInt(s, "x", 0);
    link.y = GetInt(s, "y", 0);
    link.width = GetInt(s, "width", 0);
    link.height = GetInt(s, "height", 0);
    link.type = GetInt(s, "type", 0);
    links_.push_back(std::move(link));
  }

  menus_.clear();
  for (int n = 1; n <= menuCount; ++n) {
    const std::string section = "menu" + std::to_string(n);
    const char* s = section.c_str();
    MenuItem menu;
    menu.title = Text(s, "title", cap::kMenuTitle);
    menu.type = GetInt(s, "type", 0);
    menu.shortCut = GetInt(s, "shortCut", 0);
    menus_.push_back(std::move(menu));
  }

  // The pictures must be read before the buttons, which take their sizes from this list.
  gamePictures_.clear();
  const int picCount = GetCount("picCount");
  for (int n = 1; n <= picCount; ++n) {
    const std::string section = "gamePic" + std::to_string(n);
    const char* s = section.c_str();
    GamePicture picture;
    picture.x = GetInt(s, "x", 0);
    picture.y = GetInt(s, "y", 0);
    picture.width = GetInt(s, "width", 0);
    picture.height = GetInt(s, "height", 0);
    picture.interval = GetInt(s, "interval", 0);
    picture.count = GetInt(s, "count", 0);
    gamePictures_.push_back(picture);
  }

  gameButtons_.clear();
  const int gameButtonCount = GetCount("gameButtonCount");
  for (int n = 1; n <= gameButtonCount; ++n) {
    const std::string section = "gamebutton" + std::to_string(n);
    const char* s = section.c_str();
    GameButton button;
    button.x = GetInt(s, "x", 0);
    button.y = GetInt(s, "y", 0);
    button.type = GetInt(s, "type", 0);
    button.image = GetInt(s, "image", 0);
    button.shortCut = GetInt(s, "shortCut", 0);
    button.title = Text(s, "title", cap::kButtonTitle);
    button.url = Text(s, "url", cap::kButtonUrl);
    button.tips = Text(s, "tips", cap::kButtonTips);
    button.color = GetInt(s, "color", kWhite);
    // The image number counts from 1: image=2 takes its size from gamePictures_[1]. With 0, a
    // negative number or one past the last picture, the button keeps the width and height it was
    // constructed with.
    if (button.image >= 1 && button.image <= static_cast<int>(gamePictures_.size())) {
      button.width = gamePictures_[static_cast<std::size_t>(button.image - 1)].width;
      button.height = gamePictures_[static_cast<std::size_t>(button.image - 1)].height;
    }
    gameButtons_.push_back(std::move(button));
  }
  trace::Event("startup").Utf8("step", "config").Int("links", linkCount).Int("pictures", picCount)
      .Int("buttons", gameButtonCount).Write();
  return {};
}

// Shared by both picture loaders, which differ in the pixel format they ask for. The caller's
// image is written only after a successful decode, and a problem with the doubled twin never makes
// the load fail.
PackageResult CSkinPackage::DecodeMember(const std::string& name, PixelFormatRule rule, base::Bitmap& image) const {
  std::vector<std::uint8_t> bytes;
  if (archive_->Read(name, bytes) != MemberStatus::Ok) {
    trace::Event("image").Text("member", name).Utf8("failure", "missing").Write();
    return Failed(PackageFailure::ImageMissing, name);
  }
  // The decoder gets this limit on pixels, and the picture is charged only once it has decoded, so
  // a failed one uses up nothing.
  const std::uint64_t allowance = pixels_.Allowance(name);
  std::optional<base::Bitmap> decoded = DecodePng(bytes.data(), bytes.size(), rule, allowance);
  if (!decoded) {
    const std::optional<PictureSize> size = PngHeaderSize(bytes.data(), bytes.size());
    // Chooses only the wording of the trace; the caller gets ImageUndecodable either way. A 1243 x
    // 784 header means 974512 pixels: with an allowance of 500000 that is reported as the pixel
    // budget, provided kMaxPicturePixels is no smaller than the picture.
    const bool overBudget = size && size->Pixels() > allowance && size->Pixels() <= kMaxPicturePixels;
    trace::Event("image").Text("member", name).Utf8("failure", overBudget ? "pixel budget" : "undecodable").Write();
    return Failed(PackageFailure::ImageUndecodable, name);
  }
  pixels_.Charge(name, static_cast<std::uint64_t>(decoded->Width()) * static_cast<std::uint64_t>(decoded->Height()));
  image = std::move(*decoded);
  // The doubled twin for screens of 150 % and more, when the skin has one of exactly twice the
  // size (tamsel-pack check refuses any other; a client handed one anyway draws the 1x picture).
  // Its size is read from its header now; it is decoded only when a screen first draws it.
  const std::string twinName = DoubledPictureName(name);
  // Shared because the maker below holds on to the compressed bytes after this method returns. If
  // no maker is set, they are freed on return.
  auto twinBytes = std::make_shared<std::vector<std::uint8_t>>();
  // A skin without a twin is normal, so a failed read is passed over without a trace.
  if (archive_->Read(twinName, *twinBytes) == MemberStatus::Ok) {
    const std::optional<PictureSize> size = PngHeaderSize(twinBytes->data(), twinBytes->size());
    // The doubling is done in 64 bits so that it cannot overflow. The match is exact: a 1243 x 784
    // picture needs a twin of 2486 x 1568, and one pixel more or less rules it out.
    if (size && std::int64_t{size->width} == 2 * std::int64_t{image.Width()} &&
        std::int64_t{size->height} == 2 * std::int64_t{image.Height()}) {
      // Captures the bytes, the format and the expected size but not this package, so the picture
      // can make its twin without referring back to the package.
      image.SetDoubledMaker([twinBytes, rule, width = static_cast<int>(size->width), height = static_cast<int>(size->height)]()
                                -> std::shared_ptr<const base::Bitmap> {
        std::optional<base::Bitmap> twin = DecodePng(twinBytes->data(), twinBytes->size(), rule);
        // The size was so far known only from the header; a decode that fails or disagrees with it
        // gives null instead of a twin.
        if (!twin || twin->Width() != width || twin->Height() != height) return nullptr;
        return std::make_shared<const base::Bitmap>(std::move(*twin));
      });
    } else {
      trace::Event("image").Text("member", twinName).Utf8("failure", size ? "not twice the size" : "undecodable").Write();
    }
  }
  return {};
}

PackageResult CSkinPackage::LoadSkinImage(const std::string& name, base::Bitmap& image) const {
  return DecodeMember(name, PixelFormatRule::PlatformBitmap, image);
}

// Decodes into a local bitmap and shares it as const only on success, so after a failure the
// caller still holds whatever picture it had before.
PackageResult CSkinPackage::LoadBackgroundImage(const std::string& name,
                                                std::shared_ptr<const base::Bitmap>& image) const {
  base::Bitmap decoded;
  PackageResult result = DecodeMember(name, PixelFormatRule::AlwaysBgra32, decoded);
  if (result) image = std::make_shared<const base::Bitmap>(std::move(decoded));
  return result;
}

}  // namespace config
