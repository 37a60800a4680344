#pragma once
// Dialog templates: one description of each dialog that every backend builds from. Positions
// and sizes are dialog units of the template's font, as on the platform; texts are code page 936.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

enum class ControlClass { Static, Button, ComboBox };

struct ControlTemplate {
  int id = 0;
  ControlClass controlClass = ControlClass::Static;
  std::uint32_t style = 0;  // style::k* bits, including kChild and kVisible
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  const char* text = "";
};

struct DialogTemplate {
  int id = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int cx = 0, cy = 0;  // dialog units
  const char* fontFace = "";
  int pointSize = 8;
  const char* caption = "";
  std::vector<ControlTemplate> controls;
};

// Pixels per 4 horizontal and per 8 vertical dialog units for a template font, the way the
// platform's dialog manager measures them (average character width, character height).
Size DialogBaseUnits(std::string_view fontFace, int pointSize);
Rect DialogUnitsToPixels(const Rect& units, Size baseUnits);

}  // namespace ui
