// The game window's state machine as a table: each row is a state, an input and what follows
// (the next state and the one effect the window carries out). A new way into a state is a new
// row here.
#include <gtest/gtest.h>

#include <string>

#include "game/PlacementMemory.h"
#include "game/WindowStateMachine.h"

namespace game {
namespace {

using A = Away;
using E = Effect;
using F = FullScreenSource;
using K = InputKind;
using S = SizeState;

constexpr WindowState St(S size, F fullScreen = F::None, A away = A::None) { return {size, fullScreen, away}; }

std::string Describe(const WindowState& s) {
  return std::string(ModeName(s.Shown())) + " (size " + (s.IsMaximised() ? "maximised" : "normal") + ", by " +
         std::string(SourceName(s.fullScreen)) + ")";
}

TEST(GameWindowState, Table) {
  const WindowState normal = St(S::Normal), maximised = St(S::Maximised);
  const struct Row {
    const char* what;
    WindowState from;
    Input input;
    WindowState to;
    Effect effect;
    bool pageMustLeave = false;
  } rows[] = {
      // The two size states.
      {"maximise from normal", normal, Input::Of(K::Maximise), maximised, E::ShowMaximised},
      {"maximise again re-places over the work area", maximised, Input::Of(K::Maximise), maximised, E::ShowMaximised},
      {"restore from maximised", maximised, Input::Of(K::Restore), normal, E::ShowNormal},
      {"band double-click maximises", normal, Input::Of(K::BandDoubleClick), maximised, E::ShowMaximised},
      {"band double-click restores", maximised, Input::Of(K::BandDoubleClick), normal, E::ShowNormal},
      {"band double-click in full screen: nothing", St(S::Maximised, F::Key), Input::Of(K::BandDoubleClick),
       St(S::Maximised, F::Key), E::None},
      // Full screen from the command, a key or the page remembers the size state below it.
      {"full screen from the command", maximised, Input::FullScreenBy(F::Command), St(S::Maximised, F::Command),
       E::EnterFullScreen},
      {"full screen from a key", normal, Input::FullScreenBy(F::Key), St(S::Normal, F::Key), E::EnterFullScreen},
      {"full screen from the page", normal, Input::PageFullScreen(true), St(S::Normal, F::Page), E::EnterFullScreen},
      {"the command leaves to maximised", St(S::Maximised, F::Command), Input::FullScreenBy(F::Command), maximised,
       E::LeaveFullScreen},
      {"a key leaves to normal", St(S::Normal, F::Key), Input::FullScreenBy(F::Key), normal, E::LeaveFullScreen},
      {"the player leaves the page's full screen and the page is told", St(S::Normal, F::Page),
       Input::FullScreenBy(F::Key), normal, E::LeaveFullScreen, true},
      {"the page leaves its own", St(S::Maximised, F::Page), Input::PageFullScreen(false), maximised,
       E::LeaveFullScreen},
      {"the page cannot leave the player's", St(S::Maximised, F::Key), Input::PageFullScreen(false),
       St(S::Maximised, F::Key), E::None},
      {"the page asks while the player's full screen runs", St(S::Normal, F::Command), Input::PageFullScreen(true),
       St(S::Normal, F::Command), E::None},
      {"the page leaving when not full screen", normal, Input::PageFullScreen(false), normal, E::None},
      {"the page leaving while in the tray: nothing moves", St(S::Maximised, F::Page, A::Tray),
       Input::PageFullScreen(false), St(S::Maximised, F::Page, A::Tray), E::None},
      // A size command under full screen only changes what full screen returns to.
      {"maximise under full screen", St(S::Normal, F::Key), Input::Of(K::Maximise), St(S::Maximised, F::Key),
       E::RememberSize},
      {"restore under full screen", St(S::Maximised, F::Page), Input::Of(K::Restore), St(S::Normal, F::Page),
       E::RememberSize},
      // The tray keeps what lies below it, full screen included.
      {"tray from maximised", maximised, Input::HideToTray(true), St(S::Maximised, F::None, A::Tray), E::HideToTray},
      {"tray from full screen", St(S::Maximised, F::Key), Input::HideToTray(true), St(S::Maximised, F::Key, A::Tray),
       E::HideToTray},
      {"no notification area: minimised in the tray's place", normal, Input::HideToTray(false),
       St(S::Normal, F::None, A::TrayMinimised), E::MinimiseForTray},
      {"an icon the notification area refuses: minimised in the tray's place", St(S::Normal, F::None, A::Tray),
       Input::Of(K::TrayRefused), St(S::Normal, F::None, A::TrayMinimised), E::MinimiseForTray},
      {"a refusal on screen changes nothing", normal, Input::Of(K::TrayRefused), normal, E::None},
      {"tray from a minimised window", St(S::Normal, F::None, A::Minimised), Input::HideToTray(true),
       St(S::Normal, F::None, A::Tray), E::HideToTray},
      {"tray again while in the tray", St(S::Normal, F::None, A::Tray), Input::HideToTray(true),
       St(S::Normal, F::None, A::Tray), E::None},
      {"a tray click shows it as it was", St(S::Maximised, F::Key, A::Tray), Input::Of(K::TrayClick),
       St(S::Maximised, F::Key), E::ShowFromTray},
      {"Alt+D while hidden shows it", St(S::Normal, F::None, A::Tray), Input::HotKey(false, false), normal,
       E::ShowFromTray},
      {"Alt+D while minimised in the tray's place shows it", St(S::Maximised, F::None, A::TrayMinimised),
       Input::HotKey(true, true), maximised, E::ShowFromTray},
      {"Alt+D on screen runs its action", maximised, Input::HotKey(true, false), maximised, E::RunHotKeySlot},
      {"Alt+D on a window the player minimised runs its action", St(S::Normal, F::None, A::Minimised),
       Input::HotKey(true, true), St(S::Normal, F::None, A::Minimised), E::RunHotKeySlot},
      {"Alt+D after the platform restored the tray's minimise runs its action",
       St(S::Normal, F::None, A::TrayMinimised), Input::HotKey(true, false), normal, E::RunHotKeySlot},
      // Minimising, and the platform's way back.
      {"minimise from full screen", St(S::Normal, F::Command), Input::Of(K::Minimise),
       St(S::Normal, F::Command, A::Minimised), E::Minimise},
      {"the task bar brings it back", St(S::Normal, F::Command, A::Minimised), Input::Of(K::PlatformRestored),
       St(S::Normal, F::Command), E::None},
      {"commands that change what is shown wait while away", St(S::Maximised, F::None, A::Tray),
       Input::FullScreenBy(F::Key), St(S::Maximised, F::None, A::Tray), E::None},
      {"a size command while away is remembered", St(S::Maximised, F::None, A::Minimised), Input::Of(K::Restore),
       St(S::Normal, F::None, A::Minimised), E::RememberSize},
  };
  for (const Row& r : rows) {
    const Step step = Next(r.from, r.input);
    EXPECT_EQ(step.state, r.to) << r.what << ": " << Describe(step.state);
    EXPECT_EQ(step.effect, r.effect) << r.what;
    EXPECT_EQ(step.pageMustLeaveFullScreen, r.pageMustLeave) << r.what;
  }
}

// The layers come off in the order they went on: tray over full screen over maximised.
TEST(GameWindowState, EachStateReturnsToTheOneItWasEnteredFrom) {
  WindowStateMachine machine;
  EXPECT_EQ(machine.State().Shown(), Mode::Normal);
  const struct {
    Input input;
    Mode shown;
  } walk[] = {
      {Input::Of(K::Maximise), Mode::Maximised},       {Input::FullScreenBy(F::Key), Mode::FullScreen},
      {Input::HideToTray(true), Mode::Tray},           {Input::HotKey(false, false), Mode::FullScreen},
      {Input::Of(K::Minimise), Mode::Minimised},       {Input::Of(K::PlatformRestored), Mode::FullScreen},
      {Input::FullScreenBy(F::Command), Mode::Maximised}, {Input::Of(K::Restore), Mode::Normal},
      {Input::PageFullScreen(true), Mode::FullScreen}, {Input::PageFullScreen(false), Mode::Normal},
  };
  for (const auto& step : walk) {
    machine.Apply(step.input);
    EXPECT_EQ(machine.State().Shown(), step.shown) << ModeName(step.shown);
  }
}

// Where the window goes back to, with the sample's minimum (1100 x 650) on a 1366 x 728 work area.
TEST(GamePlacementMemory, TheFirstRestoreCentresAndLaterOnesReturnWhereTheWindowWas) {
  const ui::Rect workArea{0, 0, 1366, 728};
  const ui::Rect centred{133, 39, 1233, 689};
  const ui::Rect moved{150, 60, 1250, 710};
  auto at = [](const ui::Rect& r) { return ui::WindowPlacement{ui::ShowCommand::ShowNormal, r}; };

  PlacementMemory memory;
  EXPECT_FALSE(memory.RestoreKnown());
  EXPECT_EQ(memory.Maximise(at(workArea), workArea), workArea);
  EXPECT_EQ(memory.Restore(workArea, 1100, 650), centred) << "the first restore: centred";
  EXPECT_TRUE(memory.RestoreKnown());
  EXPECT_EQ(memory.Maximise(at(moved), workArea), workArea);
  EXPECT_EQ(memory.Maximise(at(workArea), workArea), workArea) << "maximised again: nothing new to remember";
  EXPECT_EQ(memory.Restore(workArea, 1100, 650), moved) << "where it was when it was last maximised";

  // Full screen from the normal state remembers the place; from maximised the restore stays.
  const ui::Rect dragged = moved.Offset(5, 5);
  memory.EnterFullScreen(at(dragged));
  EXPECT_EQ(memory.BeforeFullScreen().normalPosition, dragged);
  EXPECT_EQ(memory.Restore(workArea, 1100, 650), dragged);
  memory.Maximise(at(dragged), workArea);
  memory.EnterFullScreen(at(workArea));
  EXPECT_EQ(memory.BeforeFullScreen().normalPosition, workArea);
  EXPECT_EQ(memory.Restore(workArea, 1100, 650), dragged);

  // A minimum larger than the work area centres at 0, 0.
  PlacementMemory small;
  EXPECT_EQ(small.Restore({0, 0, 1024, 600}, 1100, 650), (ui::Rect{0, 0, 1100, 650}));
}

}  // namespace
}  // namespace game
