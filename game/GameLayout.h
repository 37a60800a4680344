#pragma once
// The game window's geometry as plain functions over plain data: the eight frame pieces, where
// the browser and the title-bar buttons go in each size state, the hit-test zones that let the
// borderless window be moved and sized, the minimum size, the first restore rectangle and the
// title text. CGameDialog feeds these from the live window; the tests feed them tables.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "config/SkinConfig.h"
#include "ui/Geometry.h"
#include "ui/Messages.h"

namespace game {

// Sizes of the frame pieces, indexed 1 to 8 (entry 0 unused): 1 top-left, 2 top band (its
// height is the title bar's), 3 top-right, 4 left, 5 right, 6 bottom-left, 7 bottom, 8
// bottom-right.
struct FramePieces {
  std::array<int, 9> width{};
  std::array<int, 9> height{};
  int W(int piece) const { return width[static_cast<std::size_t>(piece)]; }
  int H(int piece) const { return height[static_cast<std::size_t>(piece)]; }
};

// The index (0-based) into the game picture list of the picture numbered `number`, or -1 when
// the number names no picture.
int PictureIndex(int number, std::size_t pictureCount);

// ---- size limits and the restore rectangle

// The smallest size the user can drag the window to: the configured minimum, but never larger
// than the work area.
ui::Size MinimumTrackSize(int minGameWidth, int minGameHeight, const ui::Rect& workArea);
// A proposed sizing rectangle pushed out to the minimum, whichever edge is dragged: the right
// edge for the width, the bottom edge for the height.
ui::Rect ApplyMinimumSize(ui::Rect proposed, ui::Size minimum);
// The first restore: a minGameWidth x minGameHeight window centred in the work area (offsets
// below 0 become 0).
ui::Rect CentredRestoreRect(const ui::Rect& workArea, int minGameWidth, int minGameHeight);

// ---- layout

// The browser during set-up, in the window's client coordinates (the window covers the work area).
ui::Rect SetUpBrowserRect(ui::Size workArea, const FramePieces& pieces);
// The browser for a window of `window` size: below the top band across the whole width when
// maximised, inside the frame otherwise.
ui::Rect BrowserRect(ui::Size window, bool maximised, const FramePieces& pieces);
// Where a title-bar button goes in a window `windowWidth` wide. x below 0 counts from the right
// edge (inside the right piece in the normal state); the server list button (type 13) counts
// from the left edge (inside the left piece in the normal state).
ui::Point ButtonPosition(const config::GameButton& entry, int windowWidth, bool maximised, const FramePieces& pieces);
// Where a button is first created, before set-up's closing layout: from the work area's right
// edge (or its left for type 13).
ui::Point ButtonCreationPosition(const config::GameButton& entry, const ui::Rect& workArea);
// The check box beside a type 18 button: at creation, and after each layout.
ui::Rect CheckBoxCreationRect(ui::Point button, int buttonHeight);
ui::Rect CheckBoxLayoutRect(ui::Point button);

// ---- painting

struct PiecePlacement {
  int piece = 0;
  ui::Rect dest;  // client coordinates; the whole piece is stretched into it
};
// The pieces to draw, in drawing order: the top band alone when maximised, all eight in the
// normal state, none in full screen.
std::vector<PiecePlacement> FramePlan(ui::Size client, bool maximised, bool fullScreen, const FramePieces& pieces);
// Where the minimised window draws its icon.
ui::Point CentredIconPosition(ui::Size client, ui::Size icon);
// The band behind the title text when the skin names no colour of its own (titleBandColor).
inline constexpr ui::Colour kTitleBandColour = ui::Rgb(82, 7, 11);
static_assert(kTitleBandColour == static_cast<ui::Colour>(config::kDefaultTitleBandColor));

// ---- hit test and cursor

// The answer for a point in screen coordinates, with the window rectangle in screen coordinates.
// Maximised or in full screen the whole window is client area: it can be neither moved nor sized.
ui::HitCode FrameHitTest(const ui::Rect& window, ui::Point p, const FramePieces& pieces, bool maximised,
                         bool fullScreen);
ui::Cursor CursorForHit(ui::HitCode hit);
// The band double-click of the maximised state (where the band is client area): strictly inside
// the band below the top of the window's normal-position rectangle.
bool InsideBandForDoubleClick(ui::Point screen, int normalTop, int bandHeight);

// ---- full screen

// The window rectangle that puts the client area over the whole screen.
ui::Rect FullScreenRect(const ui::Rect& window, const ui::Rect& clientOnScreen, ui::Size screen);

// ---- texts

// The fields the window keeps its texts in hold 255 bytes.
inline constexpr std::size_t kTextCapacity = 256;
// `serverName` + "--" inserted after the first "-" of the title; a title without "-" is kept.
// The result fits the title field (255 bytes, never half a double-byte character).
std::string InsertServerName(std::string_view title, std::string_view serverName);

}  // namespace game
