// The game window's geometry and button rules as plain functions, with the sample skin's frame
// pieces and a 1366 x 728 work area.
#include <gtest/gtest.h>

#include <string>

#include "game/GameLayout.h"
#include "game/TitleButtonRules.h"
#include "sys/ExecutableFile.h"

namespace game {
namespace {

using ui::HitCode;
using ui::Point;
using ui::Rect;
using ui::Size;

// The sample skin's pieces: 6x27, 58x27, 6x27, 3x2, 3x2, 4x5, 2x3, 4x5.
FramePieces SamplePieces() {
  // Pieces are numbered from 1, so the table's index i fills slot i + 1 and slot 0 is not written
  // here. Piece 2, for example, is the 58 x 27 entry at index 1.
  FramePieces p;
  const int sizes[8][2] = {{6, 27}, {58, 27}, {6, 27}, {3, 2}, {3, 2}, {4, 5}, {2, 3}, {4, 5}};
  for (int i = 0; i < 8; ++i) {
    p.width[static_cast<std::size_t>(i + 1)] = sizes[i][0];
    p.height[static_cast<std::size_t>(i + 1)] = sizes[i][1];
  }
  return p;
}

// Builds a skin entry from just the fields the layout rules read. A negative x counts back from
// the right edge for most types, which is why many cases below pass values such as -28. The
// shortCut field keeps its default here; Keyed sets it.
config::GameButton Entry(int type, int x, int y = 0, int width = 28, int height = 26) {
  config::GameButton e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.width = width;
  e.height = height;
  return e;
}

// Edges rather than a size: left, top, right, bottom. It starts at the origin, so width equals
// right and height equals bottom; tests that must tell these apart use a shifted area instead.
const Rect kWorkArea{0, 0, 1366, 728};

// Each axis takes the smaller of the configured size and the work area's extent. In the last case
// the area is 1124 - 100 = 1024 wide and 768 - 40 = 728 high, giving 1024 x 650. Comparing with
// the right edge, 1124, would wrongly leave the width at 1100.
TEST(GameLayout, MinimumTrackSizeNeverExceedsTheWorkArea) {
  EXPECT_EQ(MinimumTrackSize(1100, 650, kWorkArea), (Size{1100, 650}));
  EXPECT_EQ(MinimumTrackSize(1100, 650, {0, 0, 1024, 600}), (Size{1024, 600}));
  EXPECT_EQ(MinimumTrackSize(1100, 650, {100, 40, 1124, 768}), (Size{1024, 650})) << "sizes, not edges";
}

// Left and top stay put and only right and bottom grow, even when the user is dragging the left or
// top edge. With left 300 and a minimum width of 1100, right becomes 1400. The axes are
// independent, so a height that is already large enough is left alone.
TEST(GameLayout, SizingIsPushedOutToTheMinimumWhicheverEdgeMoves) {
  const Size minimum{1100, 650};
  struct Case {
    const char* name;
    Rect proposed;
    Rect expected;
  };
  const Case cases[] = {
      {"left edge dragged in", {300, 50, 1300, 750}, {300, 50, 1400, 750}},
      {"top edge dragged down", {100, 200, 1300, 800}, {100, 200, 1300, 850}},
      {"both too small", {10, 10, 20, 20}, {10, 10, 1110, 660}},
      {"large enough stays", {0, 0, 1200, 700}, {0, 0, 1200, 700}},
      {"exactly the minimum stays", {5, 5, 1105, 655}, {5, 5, 1105, 655}},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyMinimumSize(c.proposed, minimum), c.expected) << c.name;
}

// The offset is half the spare space on each axis: (1366 - 1100) / 2 = 133 and (728 - 650) / 2 =
// 39. When the window is larger than the area the offset is held at 0 and the size is kept, so the
// window overhangs to the right and below. Odd spare space rounds down: 265 / 2 = 132.
TEST(GameLayout, FirstRestoreCentresTheConfiguredSize) {
  EXPECT_EQ(CentredRestoreRect(kWorkArea, 1100, 650), (Rect{133, 39, 1233, 689}));
  EXPECT_EQ(CentredRestoreRect({0, 0, 1024, 600}, 1100, 650), (Rect{0, 0, 1100, 650})) << "negative offsets become 0";
  EXPECT_EQ(CentredRestoreRect({0, 0, 1365, 727}, 1100, 650), (Rect{132, 38, 1232, 688})) << "integer division";
}

// In the normal state the page is inset by the side pieces (3), the band (27) and the bottom piece
// (3), so a 1100 x 650 window leaves 1094 x 620. Maximised, only the band is subtracted. The flag
// decides this, not the size: 1366 x 728 appears in both states with different results.
TEST(GameLayout, BrowserSitsInsideTheFrameOrBelowTheBand) {
  const FramePieces p = SamplePieces();
  struct Case {
    Size window;
    bool maximised;
    Rect expected;
  };
  const Case cases[] = {
      {{1100, 650}, false, {3, 27, 3 + 1094, 27 + 620}},
      {{1366, 728}, true, {0, 27, 1366, 728}},
      {{1366, 728}, false, {3, 27, 1363, 725}},
      {{800, 600}, true, {0, 27, 800, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrowserRect(c.window, c.maximised, p), c.expected) << c.window.cx << (c.maximised ? " max" : " normal");
  }
  // The set-up rectangle takes no maximised flag and matches the normal layout, borders included.
  EXPECT_EQ(SetUpBrowserRect({1366, 728}, p), (Rect{3, 27, 1363, 725}));
}

// Right-anchored buttons sit at width + x, less the 3-pixel side border when not maximised: 1100 -
// 28 - 3 = 1069. Type 13 counts from the left, so the border is added instead: 404 + 3 = 407. The
// y value passes through unchanged in both states.
TEST(GameLayout, ButtonPositionsCountFromTheRightExceptTheServerList) {
  const FramePieces p = SamplePieces();
  struct Case {
    const char* name;
    config::GameButton entry;
    int width;
    bool maximised;
    Point expected;
  };
  const Case cases[] = {
      {"close, normal", Entry(5, -28), 1100, false, {1069, 0}},
      {"close, maximised", Entry(5, -28), 1366, true, {1338, 0}},
      {"server list, normal", Entry(13, 404, 32), 1100, false, {407, 32}},
      {"server list, maximised", Entry(13, 404, 32), 1366, true, {404, 32}},
      {"text button keeps its y", Entry(16, -210, 2), 1366, true, {1156, 2}},
      {"positive x lies past the right edge", Entry(7, 20), 1100, false, {1117, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonPosition(c.entry, c.width, c.maximised, p), c.expected) << c.name;
}

TEST(GameLayout, ButtonCreationAndTheCheckBoxBesideType18) {
  // The top edge is 40 rather than 0 to show that creation works in work-area coordinates: type 13
  // with y 32 lands at 40 + 32 = 72.
  const Rect workArea{0, 40, 1366, 768};
  EXPECT_EQ(ButtonCreationPosition(Entry(5, -28), workArea), (Point{1338, 40}));
  EXPECT_EQ(ButtonCreationPosition(Entry(13, 404, 32), workArea), (Point{404, 72}));

  // The same entry goes through creation and then layout. Both give x = 1366 - 300 = 1066, because
  // the area starts at the origin and a maximised window has no side border. The check box still
  // differs: 15 wide and as tall as the button at creation, but a 14 x 14 square moved down 3 once
  // laid out.
  const config::GameButton checked = Entry(18, -300, 0, 60, 22);
  const Point created = ButtonCreationPosition(checked, kWorkArea);
  EXPECT_EQ(created, (Point{1066, 0}));
  EXPECT_EQ(CheckBoxCreationRect(created, checked.height), (Rect{1046, 0, 1061, 22})) << "spans x 1046 to 1061";
  const Point laidOut = ButtonPosition(checked, 1366, true, SamplePieces());
  EXPECT_EQ(laidOut, (Point{1066, 0}));
  EXPECT_EQ(CheckBoxLayoutRect(laidOut), (Rect{1046, 3, 1060, 17})) << "14 x 14 at (x - 20, y + 3)";
}

// The plan is an ordered list, with each pair of corners coming before the piece stretched between
// them. The sides stop at 650 - 5 = 645, where the bottom corners begin, while piece 7 is only 3
// high and so starts at 647. Full screen gives an empty plan whatever the maximised flag says.
TEST(GameLayout, FramePlanDrawsEightPiecesNormalTheBandMaximisedNothingFullScreen) {
  const FramePieces p = SamplePieces();
  const auto normal = FramePlan({1100, 650}, false, false, p);
  // A fatal assertion, because the loop below indexes eight entries and a shorter plan would be
  // read out of bounds.
  ASSERT_EQ(normal.size(), 8u);
  const struct {
    int piece;
    Rect dest;
  } expected[] = {
      {1, {0, 0, 6, 27}},          {3, {1094, 0, 1100, 27}},   {2, {6, 0, 1094, 27}},
      {4, {0, 27, 3, 645}},        {5, {1097, 27, 1100, 645}}, {6, {0, 645, 4, 650}},
      {8, {1096, 645, 1100, 650}}, {7, {4, 647, 1096, 650}},
  };
  // Comparing by index checks the drawing order as well as the rectangles.
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(normal[i].piece, expected[i].piece) << i;
    EXPECT_EQ(normal[i].dest, expected[i].dest) << "piece " << expected[i].piece;
  }
  const auto maximised = FramePlan({1366, 728}, true, false, p);
  ASSERT_EQ(maximised.size(), 1u);
  EXPECT_EQ(maximised[0].piece, 2);
  EXPECT_EQ(maximised[0].dest, (Rect{0, 0, 1366, 27}));
  EXPECT_TRUE(FramePlan({1920, 1080}, true, true, p).empty());
  EXPECT_TRUE(FramePlan({1920, 1080}, false, true, p).empty());
}

// Corners are tested ahead of the band and edges: 5 from the left is inside the 6-wide piece 1,
// while 10 from the left is already caption. Limits are inclusive, so offset 27 still drags and 4
// from the left, 5 from the bottom still counts as the 4 x 5 corner. The top edge has no resize
// zone of its own between the corners.
TEST(GameLayout, HitTestZonesOfTheNormalWindow) {
  const FramePieces p = SamplePieces();
  const Rect w{133, 39, 1233, 689};  // 1100 x 650
  struct Case {
    const char* name;
    Point at;
    HitCode expected;
  };
  const Case cases[] = {
      {"5 from the left, 20 below the top", {w.left + 5, w.top + 20}, HitCode::TopLeft},
      {"10 from the left, 20 below the top", {w.left + 10, w.top + 20}, HitCode::Caption},
      {"2 from the left at mid-height", {w.left + 2, w.top + 325}, HitCode::Left},
      {"27 below the top still drags", {w.left + 500, w.top + 27}, HitCode::Caption},
      {"28 below the top is client", {w.left + 500, w.top + 28}, HitCode::Client},
      {"top edge is the band", {w.left + 500, w.top}, HitCode::Caption},
      {"top-right corner", {w.right - 3, w.top + 10}, HitCode::TopRight},
      {"bottom-left corner", {w.left + 4, w.bottom - 5}, HitCode::BottomLeft},
      {"bottom-right corner", {w.right - 1, w.bottom - 1}, HitCode::BottomRight},
      {"right edge", {w.right - 2, w.top + 300}, HitCode::Right},
      {"bottom edge", {w.left + 300, w.bottom - 2}, HitCode::Bottom},
      {"page", {w.left + 300, w.top + 300}, HitCode::Client},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameHitTest(w, c.at, p, false, false), c.expected) << c.name;
  // The same points are replayed with each flag set, so even the band and corners must turn into
  // client area.
  for (const Case& c : cases) {
    EXPECT_EQ(FrameHitTest(w, c.at, p, true, false), HitCode::Client) << "maximised: " << c.name;
    EXPECT_EQ(FrameHitTest(w, c.at, p, false, true), HitCode::Client) << "full screen: " << c.name;
  }
}

TEST(GameLayout, CursorsFollowTheHitCode) {
  EXPECT_EQ(CursorForHit(HitCode::Left), ui::Cursor::SizeWestEast);
  EXPECT_EQ(CursorForHit(HitCode::Right), ui::Cursor::SizeWestEast);
  EXPECT_EQ(CursorForHit(HitCode::Top), ui::Cursor::SizeNorthSouth);
  EXPECT_EQ(CursorForHit(HitCode::Bottom), ui::Cursor::SizeNorthSouth);
  EXPECT_EQ(CursorForHit(HitCode::TopLeft), ui::Cursor::SizeNorthWestSouthEast);
  EXPECT_EQ(CursorForHit(HitCode::BottomRight), ui::Cursor::SizeNorthWestSouthEast);
  EXPECT_EQ(CursorForHit(HitCode::TopRight), ui::Cursor::SizeNorthEastSouthWest);
  EXPECT_EQ(CursorForHit(HitCode::BottomLeft), ui::Cursor::SizeNorthEastSouthWest);
  EXPECT_EQ(CursorForHit(HitCode::Caption), ui::Cursor::Arrow);
  EXPECT_EQ(CursorForHit(HitCode::Client), ui::Cursor::Arrow);
}

// The arguments are the point, the window's top and the band height. Both ends are excluded,
// unlike the drag zone, which includes offset 27. With top 39, y = 50 is 11 pixels into the band.
TEST(GameLayout, BandDoubleClickIsStrictlyInsideTheBand) {
  EXPECT_FALSE(InsideBandForDoubleClick({50, 0}, 0, 27));
  EXPECT_TRUE(InsideBandForDoubleClick({50, 1}, 0, 27));
  EXPECT_TRUE(InsideBandForDoubleClick({50, 26}, 0, 27));
  EXPECT_FALSE(InsideBandForDoubleClick({50, 27}, 0, 27));
  EXPECT_TRUE(InsideBandForDoubleClick({50, 50}, 39, 27));
}

// The second rectangle is the client area in screen coordinates, and the differences between the
// two are the border widths. In the bordered case these are 3 left, 26 top, 3 right and 3 bottom,
// and the screen is enlarged by them so that the client area covers it exactly.
TEST(GameLayout, FullScreenCoversTheScreenForABorderlessWindow) {
  const Rect window{133, 39, 1233, 689};
  EXPECT_EQ(FullScreenRect(window, window, {1366, 768}), (Rect{0, 0, 1366, 768}));
  // A window with a border: the border goes outside the screen.
  EXPECT_EQ(FullScreenRect({10, 10, 110, 110}, {13, 36, 107, 107}, {1366, 768}), (Rect{-3, -26, 1369, 771}));
}

// One is added before halving: (33 - 32 + 1) / 2 = 1. An icon taller than the area gives (28 - 32
// + 1) / 2 = -3 / 2, which C++ truncates towards zero to -1; flooring would give -2.
TEST(GameLayout, MinimisedIconIsCentred) {
  EXPECT_EQ(CentredIconPosition({160, 28}, {32, 32}), (Point{64, -1})) << "division truncates";
  EXPECT_EQ(CentredIconPosition({33, 33}, {32, 32}), (Point{1, 1}));
}

// The name and two further dashes go in right after the first dash, and later dashes are
// untouched. A title without a dash comes back unchanged.
TEST(GameTexts, ServerNameGoesAfterTheFirstDash) {
  EXPECT_EQ(InsertServerName("Tamsel-Online", "S12"), "Tamsel-S12--Online");
  EXPECT_EQ(InsertServerName("Tamsel", "S12"), "Tamsel");
  EXPECT_EQ(InsertServerName("A-B-C", "S1"), "A-S1--B-C");
  EXPECT_EQ(InsertServerName("Tamsel-", ""), "Tamsel---");
  // The title field holds 255 bytes: a long server name is cut, never half a GBK character.
  const std::string gbk = "\xC9\xCF";  // one double-byte character
  std::string longName;
  for (int i = 0; i < 200; ++i) longName += gbk;
  // The name alone is 400 bytes, so the cut falls inside it. Two bytes of "T-" plus whole pairs is
  // an even length; filling all 255 bytes would split a pair.
  const std::string cut = InsertServerName("T-x", longName);
  EXPECT_LE(cut.size(), 255u);
  EXPECT_EQ(cut.size() % 2, 0u) << "'T-' plus whole characters";
}

TEST(GameTexts, CloseCaptionIsTheExecutablesNameWithoutExtension) {
  EXPECT_EQ(sys::CaptionFromExecutablePath("D:\\Games\\Tamsel\\Launcher.exe"), "Launcher");
  EXPECT_EQ(sys::CaptionFromExecutablePath("C:\\Program Files (x86)\\Tamsel\\Launcher.exe"), "Launcher");
  EXPECT_EQ(sys::CaptionFromExecutablePath("/opt/tamsel/Launcher"), "Launcher");
  EXPECT_EQ(sys::CaptionFromExecutablePath("C:\\a.b\\Launcher.v2.exe"), "Launcher") << "from the file name's first dot";
  EXPECT_EQ(sys::CaptionFromExecutablePath("Launcher.exe"), "Launcher");
}

// Command ids are 180 plus the type. Types 13 and 14 are the ones that start hidden with draw mode
// 1, types 1 and 12 take an address, and 18 brings the check box.
TEST(TitleButtons, TypeTable) {
  struct Case {
    int type;
    int command;
    int drawMode;
    bool hidden;
    bool address;
    bool checkBox;
  };
  const Case cases[] = {
      {1, 181, 0, false, true, false},  {5, 185, 0, false, false, false}, {6, 186, 0, false, false, false},
      {7, 187, 0, false, false, false}, {8, 188, 0, false, false, false}, {10, 190, 0, false, false, false},
      {11, 191, 0, false, false, false}, {12, 192, 0, false, true, false}, {13, 193, 1, true, false, false},
      {14, 194, 1, true, false, false}, {15, 195, 0, false, false, false}, {16, 196, 0, false, false, false},
      {17, 197, 0, false, false, false}, {18, 198, 0, false, false, true},  {3, 183, 0, false, false, false},
  };
  for (const Case& c : cases) {
    const ButtonTypeRule rule = RuleForType(c.type);
    EXPECT_EQ(CommandIdForType(c.type), c.command) << c.type;
    EXPECT_EQ(rule.drawMode, c.drawMode) << c.type;
    EXPECT_EQ(rule.hiddenAtCreation, c.hidden) << c.type;
    EXPECT_EQ(rule.takesAddress, c.address) << c.type;
    EXPECT_EQ(rule.withCheckBox, c.checkBox) << c.type;
  }
}

// A button's command and a key's action run the same window commands; types without a handler
// run nothing (their click does nothing), type 17 is handled and inert.
TEST(TitleButtons, CommandsOfButtonsAndKeys) {
  using C = WindowCommand;
  const struct {
    int type;
    C command;
  } buttons[] = {{1, C::None},   {2, C::None},          {5, C::CloseButton},       {6, C::Maximise},
                 {7, C::Minimise}, {8, C::HideToTray},   {9, C::None},              {10, C::Restore},
                 {11, C::ToggleFullScreen}, {12, C::None}, {13, C::ToggleServerList}, {14, C::OpenGmChat},
                 {15, C::RefreshGame}, {16, C::ConfirmClearCache}, {17, C::Inert},   {18, C::None}};
  for (const auto& b : buttons) EXPECT_EQ(CommandForId(CommandIdForType(b.type)), b.command) << b.type;
  EXPECT_EQ(CommandForId(179), C::None);
  const struct {
    KeyAction action;
    C command;
  } keys[] = {{KeyAction::None, C::None},
              {KeyAction::CloseButton, C::CloseButton},
              {KeyAction::HideToTray, C::HideToTray},
              {KeyAction::ToggleFullScreen, C::ToggleFullScreen},
              {KeyAction::Minimise, C::Minimise},
              {KeyAction::Maximise, C::Maximise},
              {KeyAction::Restore, C::Restore},
              {KeyAction::ConfirmClearCache, C::ConfirmClearCache},
              {KeyAction::ConfirmClose, C::ConfirmClose}};
  for (const auto& k : keys) EXPECT_EQ(CommandForKeyAction(k.action), k.command) << static_cast<int>(k.action);
}

// Types 6 and 10 are the maximise and restore pair, so the window state decides which one returns.
// Type 13 stays hidden in both states, and type 14 depends on the chat flag. Types 5 and 18 come
// back here whatever the flags.
TEST(TitleButtons, WhichShowAfterFullScreen) {
  struct Case {
    int type;
    bool maximised;
    bool gmChatUnavailable;
    bool shown;
  };
  const Case cases[] = {
      {6, true, true, false},   {6, false, true, true},  {10, true, true, true},  {10, false, true, false},
      {13, true, false, false}, {13, false, false, false}, {14, true, true, false}, {14, true, false, true},
      {5, true, true, true},    {18, false, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownAfterLeavingFullScreen(c.type, c.maximised, c.gmChatUnavailable), c.shown)
        << c.type << " max " << c.maximised << " unavailable " << c.gmChatUnavailable;
  }
}

config::GameButton Keyed(int type, int shortCut) {
  config::GameButton e = Entry(type, -28);
  e.shortCut = shortCut;
  return e;
}

config::MenuItem Menu(int type, int shortCut) {
  config::MenuItem m;
  m.type = type;
  m.shortCut = shortCut;
  return m;
}

// Binding runs through a fixed sequence of kinds, buttons before menus, and a later write to a
// slot replaces the earlier one. List order does not matter between kinds: Keyed(10, 1) is listed
// before Keyed(5, 1), yet restore keeps slot 1 because its kind is handled later. Usable keys are
// 1 to 12, and 0 means no key.
TEST(TitleButtons, KeyBindingOrderAndConflicts) {
  struct Case {
    const char* name;
    std::vector<config::GameButton> buttons;
    std::vector<config::MenuItem> menus;
    std::vector<std::pair<int, KeyAction>> slots;  // every slot not listed is empty
  };
  const Case cases[] = {
      {"sample skin: F8 and F11 full screen, slot 9 the tray",
       {Keyed(5, 0), Keyed(6, 0), Keyed(10, 0), Keyed(7, 0), Keyed(8, 9), Keyed(11, 8), Keyed(16, 0)},
       {Menu(3, 11)},
       {{8, KeyAction::ToggleFullScreen}, {9, KeyAction::HideToTray}, {11, KeyAction::ToggleFullScreen}}},
      {"two restore buttons bind both keys", {Keyed(10, 3), Keyed(10, 4)}, {},
       {{3, KeyAction::Restore}, {4, KeyAction::Restore}}},
      {"links, the service button and the others are not bindable",
       {Keyed(1, 2), Keyed(12, 5), Keyed(13, 6), Keyed(14, 7), Keyed(15, 10), Keyed(16, 11), Keyed(18, 12)}, {}, {}},
      {"menus are bound after buttons: slot 9 holds the menu's close",
       {Keyed(11, 9)}, {Menu(1, 9)}, {{9, KeyAction::ConfirmClose}}},
      {"button order: restore (6th) beats close (1st)", {Keyed(10, 1), Keyed(5, 1)}, {}, {{1, KeyAction::Restore}}},
      {"menu order: full screen (9th) beats clear cache (7th)", {}, {Menu(3, 2), Menu(2, 2)},
       {{2, KeyAction::ToggleFullScreen}}},
      {"within a kind, the later entry wins", {}, {Menu(1, 4), Menu(1, 5)},
       {{4, KeyAction::ConfirmClose}, {5, KeyAction::ConfirmClose}}},
      {"out-of-range keys bind nothing", {Keyed(5, 0), Keyed(8, 13), Keyed(7, -1)}, {Menu(3, 99)}, {}},
      {"unknown menu types bind nothing", {}, {Menu(4, 1), Menu(0, 2)}, {}},
      {"every bindable button", {Keyed(5, 1), Keyed(8, 2), Keyed(11, 3), Keyed(7, 4), Keyed(6, 5), Keyed(10, 6)},
       {Menu(2, 7), Menu(1, 8), Menu(3, 12)},
       {{1, KeyAction::CloseButton}, {2, KeyAction::HideToTray}, {3, KeyAction::ToggleFullScreen},
        {4, KeyAction::Minimise}, {5, KeyAction::Maximise}, {6, KeyAction::Restore},
        {7, KeyAction::ConfirmClearCache}, {8, KeyAction::ConfirmClose}, {12, KeyAction::ToggleFullScreen}}},
  };
  for (const Case& c : cases) {
    const KeyActionTable table = BindKeyActions(c.buttons, c.menus);
    // Every slot is compared, including 0 and those the case does not list, so a stray binding
    // fails as well as a missing one.
    for (int slot = 0; slot <= 12; ++slot) {
      KeyAction expected = KeyAction::None;
      for (const auto& [s, action] : c.slots) {
        if (s == slot) expected = action;
      }
      EXPECT_EQ(table[static_cast<std::size_t>(slot)], expected) << c.name << ", slot " << slot;
    }
  }
}

TEST(TitleButtons, FunctionKeysNeverRunSlot9) {
  KeyActionTable table{};
  // With each slot filled, a None result can only come from the lookup itself. Slot 9 can be
  // bound, as the tray case above shows, but F9 does not run it. F13 and Return fall outside F1 to
  // F12 and must not index the table.
  table.fill(KeyAction::HideToTray);
  EXPECT_EQ(FunctionKeyAction(table, ui::key::F(1)), KeyAction::HideToTray);
  EXPECT_EQ(FunctionKeyAction(table, ui::key::F(12)), KeyAction::HideToTray);
  EXPECT_EQ(FunctionKeyAction(table, ui::key::F(9)), KeyAction::None);
  EXPECT_EQ(FunctionKeyAction(table, ui::key::kReturn), KeyAction::None);
  EXPECT_EQ(FunctionKeyAction(table, ui::key::F(13)), KeyAction::None);
}

}  // namespace
}  // namespace game
