// The client's fixed texts in code page 936, the encoding it works in inside.
// Written by res/texts.py from the UTF-8 originals shown in the comments: edit there.
#pragma once

namespace res {

// 启动失败
inline constexpr char kStartupFailedCaption[] = "\xC6\xF4\xB6\xAF\xCA\xA7\xB0\xDC";
// CreateMapFile fail
inline constexpr char kCreateMapFileFail[] = "CreateMapFile fail";
// 没有附加配置文件,请打包配置文件
inline constexpr char kNoPackageAppended[] = "\xC3\xBB\xD3\xD0\xB8\xBD\xBC\xD3\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE,\xC7\xEB\xB4\xF2\xB0\xFC\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE";
// OpenZip失败
inline constexpr char kOpenZipFailed[] = "OpenZip\xCA\xA7\xB0\xDC";
// 读取ini文件失败
inline constexpr char kReadIniFailed[] = "\xB6\xC1\xC8\xA1ini\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC";
// 装载ini文件失败
inline constexpr char kLoadIniFailed[] = "\xD7\xB0\xD4\xD8ini\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC";
// 读取图片失败
inline constexpr char kReadImageFailed[] = "\xB6\xC1\xC8\xA1\xCD\xBC\xC6\xAC\xCA\xA7\xB0\xDC";
// 网络初始化失败
inline constexpr char kNetworkInitFailed[] = "\xCD\xF8\xC2\xE7\xB3\xF5\xCA\xBC\xBB\xAF\xCA\xA7\xB0\xDC";

}  // namespace res
