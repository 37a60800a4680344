#include "game/GameLayout.h"

#include <algorithm>

#include "base/FixedText.h"

namespace game {

namespace {
constexpr int kServerListType = 13;
constexpr int kCheckBoxSide = 14;
}  // namespace

// Numbers count from 1: with 3 pictures, 3 gives index 2, while 0 and 4 give -1.
int PictureIndex(int number, std::size_t pictureCount) {
  const int k = number - 1;
  if (k < 0 || static_cast<std::size_t>(k) >= pictureCount) return -1;
  return k;
}

ui::Size MinimumTrackSize(int minGameWidth, int minGameHeight, const ui::Rect& workArea) {
  return {std::min(minGameWidth, workArea.Width()), std::min(minGameHeight, workArea.Height())};
}

ui::Rect ApplyMinimumSize(ui::Rect proposed, ui::Size minimum) {
  if (proposed.Width() < minimum.cx) proposed.right = proposed.left + minimum.cx;
  if (proposed.Height() < minimum.cy) proposed.bottom = proposed.top + minimum.cy;
  return proposed;
}

ui::Rect CentredRestoreRect(const ui::Rect& workArea, int minGameWidth, int minGameHeight) {
  const int x = std::max(0, (workArea.right - workArea.left - minGameWidth) / 2);
  const int y = std::max(0, (workArea.bottom - workArea.top - minGameHeight) / 2);
  return {x, y, x + minGameWidth, y + minGameHeight};
}

ui::Rect SetUpBrowserRect(ui::Size workArea, const FramePieces& p) {
  return {p.W(4), p.H(2), workArea.cx - p.W(5), workArea.cy - p.H(7)};
}

ui::Rect BrowserRect(ui::Size window, bool maximised, const FramePieces& p) {
  if (maximised) return ui::Rect::FromPointSize({0, p.H(2)}, {window.cx, window.cy - p.H(2)});
  // FromPointSize wants a size, so both side pieces come off the width here, while
  // SetUpBrowserRect gives edges and takes off only the right one. For equal sizes the two
  // rectangles are the same.
  return ui::Rect::FromPointSize({p.W(4), p.H(2)},
                                 {window.cx - p.W(4) - p.W(5), window.cy - p.H(2) - p.H(7)});
}

ui::Point ButtonPosition(const config::GameButton& e, int windowWidth, bool maximised, const FramePieces& p) {
  int x = 0;
  if (e.type == kServerListType) {
    x = maximised ? e.x : e.x + p.W(4);
  } else {
    // An e.x of -30 in a window 1000 wide, with W(5) at 8, gives 970 when maximised and 962
    // otherwise.
    x = maximised ? windowWidth + e.x : windowWidth + e.x - p.W(5);
  }
  return {x, e.y};
}

ui::Point ButtonCreationPosition(const config::GameButton& e, const ui::Rect& workArea) {
  if (e.type == kServerListType) return {e.x, workArea.top + e.y};
  return {workArea.right + e.x, workArea.top + e.y};
}

ui::Rect CheckBoxCreationRect(ui::Point b, int buttonHeight) { return {b.x - 20, b.y, b.x - 5, b.y + buttonHeight}; }

ui::Rect CheckBoxLayoutRect(ui::Point b) {
  return ui::Rect::FromPointSize({b.x - 20, b.y + 3}, {kCheckBoxSide, kCheckBoxSide});
}

std::vector<PiecePlacement> FramePlan(ui::Size client, bool maximised, bool fullScreen, const FramePieces& p) {
  if (fullScreen) return {};
  const int cW = client.cx;
  const int cH = client.cy;
  if (maximised) return {{2, {0, 0, cW, p.H(2)}}};
  auto at = [](int piece, int x, int y, int w, int h) { return PiecePlacement{piece, ui::Rect::FromPointSize({x, y}, {w, h})}; };
  // Corners keep their own size and the edges fill what lies between: with a client 1000 wide,
  // W(1) at 20 and W(3) at 30, the top band starts at 20 and is 950 wide.
  return {
      at(1, 0, 0, p.W(1), p.H(1)),
      at(3, cW - p.W(3), 0, p.W(3), p.H(3)),
      at(2, p.W(1), 0, cW - p.W(1) - p.W(3), p.H(2)),
      at(4, 0, p.H(1), p.W(4), cH - p.H(1) - p.H(6)),
      at(5, cW - p.W(5), p.H(3), p.W(5), cH - p.H(3) - p.H(8)),
      at(6, 0, cH - p.H(6), p.W(6), p.H(6)),
      at(8, cW - p.W(8), cH - p.H(8), p.W(8), p.H(8)),
      at(7, p.W(6), cH - p.H(7), cW - p.W(6) - p.W(8), p.H(7)),
  };
}

// Adding 1 rounds an odd gap up: a client 33 wide and an icon 16 wide give 9, not 8.
ui::Point CentredIconPosition(ui::Size client, ui::Size icon) {
  return {(client.cx - icon.cx + 1) / 2, (client.cy - icon.cy + 1) / 2};
}

ui::HitCode FrameHitTest(const ui::Rect& w, ui::Point pt, const FramePieces& p, bool maximised, bool fullScreen) {
  using ui::HitCode;
  if (fullScreen || maximised) return HitCode::Client;
  const int x = pt.x;
  const int y = pt.y;
  // Corners are tested before edges because a corner point can pass an edge test too, and would
  // then size the window in one direction only.
  if (x <= w.left + p.W(1) && y <= w.top + p.H(1)) return HitCode::TopLeft;
  if (x >= w.right - p.W(3) && y <= w.top + p.H(3)) return HitCode::TopRight;
  if (x <= w.left + p.W(6) && y >= w.bottom - p.H(6)) return HitCode::BottomLeft;
  if (x >= w.right - p.W(8) && y >= w.bottom - p.H(8)) return HitCode::BottomRight;
  if (x <= w.left + p.W(4)) return HitCode::Left;
  if (x >= w.right - p.W(5)) return HitCode::Right;
  if (y >= w.bottom - p.H(7)) return HitCode::Bottom;
  // No top-edge zone: the whole band moves the window.
  if (y >= w.top && y <= w.top + p.H(2)) return HitCode::Caption;
  return HitCode::Client;
}

ui::Cursor CursorForHit(ui::HitCode hit) {
  using ui::HitCode;
  switch (hit) {
    case HitCode::Left:
    case HitCode::Right:
      return ui::Cursor::SizeWestEast;
    case HitCode::Top:
    case HitCode::Bottom:
      return ui::Cursor::SizeNorthSouth;
    case HitCode::TopLeft:
    case HitCode::BottomRight:
      return ui::Cursor::SizeNorthWestSouthEast;
    case HitCode::TopRight:
    case HitCode::BottomLeft:
      return ui::Cursor::SizeNorthEastSouthWest;
    default:
      return ui::Cursor::Arrow;
  }
}

bool InsideBandForDoubleClick(ui::Point screen, int normalTop, int bandHeight) {
  return screen.y > normalTop && screen.y < normalTop + bandHeight;
}

// Each edge moves out by the border between window and client. Window (100,100,900,700) with
// client (104,130,896,696) on a 1920x1080 screen gives (-4,-30,1924,1084), which puts the client
// at exactly (0,0,1920,1080).
ui::Rect FullScreenRect(const ui::Rect& w, const ui::Rect& c, ui::Size screen) {
  return {w.left - c.left, w.top - c.top, w.right - c.right + screen.cx, w.bottom - c.bottom + screen.cy};
}

// "Game-Zone" with "S1" becomes "Game-S1--Zone". The byte search for "-" cannot hit half a
// character, since trail bytes in code page 936 start at 0x40.
std::string InsertServerName(std::string_view title, std::string_view serverName) {
  const std::size_t dash = title.find('-');
  if (dash == std::string_view::npos) return base::CutToCapacity(title, kTextCapacity);
  std::string text(title.substr(0, dash + 1));
  text.append(serverName).append("--").append(title.substr(dash + 1));
  return base::CutToCapacity(text, kTextCapacity);
}

}  // namespace game
