#pragma once
// The skin configuration read once from config/cg.txt. Fields carry the names of the INI keys
// they come from. Texts are code page 936, already cut to their field capacity (capacity - 1
// bytes at most).
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace config {

// Capacities in bytes, terminator included.
namespace capacity {
inline constexpr std::size_t kTitle = 128, kFirstUrl = 128, kNotityTitle = 64, kNotifyCloseTitle = 64,
                             kClearFlashTitle = 64, kClearFlashMsg = 128, kVersionUrl = 128, kExeUrl = 128,
                             kServer = 64, kVersion = 64, kCloseMsg = 64, kPlatformText = 255,
                             kGameHeader = 64, kGameSiteDomain = 128, kLinkUrl = 256, kMenuTitle = 32,
                             kButtonTitle = 32, kButtonUrl = 256, kButtonTips = 32, kUpdateKey = 128,
                             kShortcutName = 64, kPageEngine = 16, kControlMode = 16;
}

inline constexpr int kWhite = 16777215;  // colours are 0x00BBGGRR
// The band behind the game window's title text unless the skin names its own: red 82, green 7,
// blue 11.
inline constexpr int kDefaultTitleBandColor = 0x000B0752;
// The desktop shortcut's name unless the skin names its own.
inline constexpr char kDefaultShortcutName[] = "Tamsel";

// The most sections of one kind read for linkCount, menuCount, picCount and gameButtonCount:
// a count above it reads this many. Real skins have a few dozen; a forged count must not make
// start-up loop billions of times or exhaust memory.
inline constexpr int kMaxSectionCount = 1000;

struct SkinConfig {
  int top = 0, left = 0, right = 0, bottom = 0;
  int topLeftImage = 0, topRightImage = 0, bottomLeftImage = 0, bottomRight = 0, topImage = 0, leftImage = 0;
  int logx = 0, logy = 0, titlex = 0, titley = 0, titleWidth = 0, titleHeight = 0;
  int htmlHeadHeight = 0;
  std::string title, firstUrl, notityTitle, notifyCloseTitle, clearFlashTitle, clearFlashMsg;
  std::string versionUrl, exeUrl;
  // The Linux client's release address, when one skin serves a release per platform: the Linux
  // client reads it instead of exeUrl; every other client ignores it.
  std::string linuxExeUrl;
  int port = 80;
  std::string server, version, closeMsg;
  // The public key (Ed25519, base64) that a downloaded update must be signed for.
  std::string updateKey;
  int titleColor = kWhite, loginCenterColor = kWhite;
  int titleBandColor = kDefaultTitleBandColor;
  // The desktop shortcut's file name, without the platform's extension.
  std::string shortcutName = kDefaultShortcutName;
  int minGameWidth = 800, minGameHeight = 600;
  std::string urlplatform, platform, gkey, skey, sign;
  // Host name of the game site: documents from it count as the game page (launch, sizing).
  std::string gameSiteDomain;
  // [global] requireHttps=1: only https documents get window.external (web::OperatorHosts).
  bool requireHttps = false;
  // The Windows page engine: "control" (empty: the same) or "webview2"; other clients ignore it.
  std::string pageEngine;
  // The WebBrowser control's document mode and GPU rendering, only when configured (a value
  // given): the Windows client writes them to the control's feature keys.
  std::optional<int> controlDocumentMode, controlGpuRendering;
};

struct LinkItem {
  std::string url = "_blank";
  int x = 0, y = 0, width = 0, height = 0, type = 0;
};

struct MenuItem {
  std::string title;
  int type = 0, shortCut = 0;
};

struct GamePicture {
  int x = 0, y = 0, width = 0, height = 0, interval = 0, count = 0;
  // Top of frame k: the frames lie one under the other. Computed in 64 bits and held to the
  // range of int: the values come from the skin, and an overflow must not wrap to a small top.
  int FrameTop(int k) const {
    const long long top = static_cast<long long>(y) + static_cast<long long>(k) * (static_cast<long long>(height) + interval);
    return top < INT_MIN ? INT_MIN : top > INT_MAX ? INT_MAX : static_cast<int>(top);
  }
};

struct GameButton {
  int x = 0, y = 0, type = 0, image = 0, color = kWhite, shortCut = 0;
  std::string title, url, tips;
  // Not keys: the size of game picture `image`; 0 x 0 when `image` names no picture, and such
  // a button is not made.
  int width = 0, height = 0;
};

inline constexpr int kEdgeImageCount = 8;
inline constexpr int kDefaultEdgeImage = 9;

}  // namespace config
