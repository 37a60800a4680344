#pragma once
// The executable's resources for the window framework: the dialog templates and the program's
// icon. The windows hand them to ui/ (ui/ itself never reaches for them).
#include "ui/DC.h"
#include "ui/DialogTemplate.h"

namespace res {

// Templates 102, 107, 129 and 235; null for an unknown id.
const ui::DialogTemplate* FindDialogTemplate(int id);
// Icon 128, the program's icon.
ui::Icon AppIcon();

}  // namespace res
