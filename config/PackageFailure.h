#pragma once
// What went wrong in a package step, and for which member. The configuration only reports;
// the application object (or the window that asked) decides what the player sees.
#include <string>

namespace config {

enum class PackageFailure {
  None,
  MappingFailed,    // the executable could not be mapped: "CreateMapFile fail"
  OpenFailed,       // the executable could not be opened or viewed: silent
  NothingAppended,  // no package after the image: "没有附加配置文件,请打包配置文件"
  NotAnArchive,     // the appended bytes are not a ZIP archive: "OpenZip失败"
  IniMissing,       // the INI member cannot be read: "读取ini文件失败"
  IniRejected,      // the INI reader refuses the text: "装载ini文件失败"
  NoLinks,          // linkCount below 1: silent
  ImageMissing,     // a picture member cannot be read: "读取图片失败"
  ImageUndecodable, // a picture member is not a picture we decode: silent
  AlreadyOpen,      // a second open of the one package of the run: silent
};

struct PackageResult {
  PackageFailure failure = PackageFailure::None;
  std::string member;  // the member concerned, where there is one

  explicit operator bool() const { return failure == PackageFailure::None; }
};

// The text shown for a failure (code page 936), or null for the silent ones.
const char* FailureText(PackageFailure failure);

}  // namespace config
