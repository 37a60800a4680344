// The client's dialog templates, one description for every backend. Texts are code page 936
// (the UTF-8 form is in the comment beside each).
#include "res/Resources.h"
#include "ui/Messages.h"

namespace res {
namespace {

using namespace ui::style;
using ui::ControlClass;
using ui::DialogTemplate;

constexpr const char* kSongTi = "\xCB\xCE\xCC\xE5";  // 宋体

const DialogTemplate kTemplates[] = {
    // The launcher's companion: carries the link buttons and the page area over the picture.
    {102, kPopup | kVisible | kSysMenu | kDialogSetFont, 0, 403, 250, kSongTi, 9, "", {}},
    // The game window: borderless; its set-up places and sizes it.
    {107, kPopup | kVisible | kClipChildren | kClipSiblings | kDialogSetFont, 0, 320, 200, kSongTi, 9, "", {}},
    // The launcher's picture window: sized to its picture when it is created.
    {129, kSysMenu | kDialogSetFont | kDialogFixedSys, 0, 316, 183, "MS Shell Dlg", 8, "", {}},
    // The server list panel of the game window.
    {235,
     kPopup | kSysMenu | kDialogSetFont | kDialogFixedSys,
     0,
     219,
     44,
     "MS Shell Dlg",
     8,
     "",
     {
         // 您当前所在的区服 :
         {1032, ControlClass::Static, kChild | kVisible | kStaticLeft, 8, 8, 71, 8,
          "\xC4\xFA\xB5\xB1\xC7\xB0\xCB\xF9\xD4\xDA\xB5\xC4\xC7\xF8\xB7\xFE :"},
         // 选择其他服务器 :
         {1034, ControlClass::Static, kChild | kVisible | kStaticLeft, 9, 25, 62, 8,
          "\xD1\xA1\xD4\xF1\xC6\xE4\xCB\xFB\xB7\xFE\xCE\xF1\xC6\xF7 :"},
         {1035, ControlClass::ComboBox,
          kChild | kVisible | kComboDropDown | kComboSort | kComboNoIntegralHeight | kVScroll | kTabStop, 80, 23, 84,
          194, ""},
         // 换 服
         {1036, ControlClass::Button, kChild | kVisible | kButtonPush | kTabStop, 170, 22, 46, 14, "\xBB\xBB \xB7\xFE"},
         // [注销]
         {1037, ControlClass::Static, kChild | kVisible | kStaticLeft | kStaticNotify, 192, 8, 22, 8,
          "[\xD7\xA2\xCF\xFA]"},
         // 32服帝王觉醒 (a placeholder that the panel's set-up clears)
         {1038, ControlClass::Static, kChild | kVisible | kStaticCenter, 80, 8, 82, 8,
          "32\xB7\xFE\xB5\xDB\xCD\xF5\xBE\xF5\xD0\xD1"},
     }},
};

}  // namespace

const ui::DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& t : kTemplates) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

}  // namespace res
