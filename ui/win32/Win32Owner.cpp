#include <windows.h>

namespace ui {
class CWnd;
namespace backend {

// Until windows exist in this backend, boxes have no owner.
HWND NativeOwner(const CWnd* /*owner*/) { return nullptr; }

}  // namespace backend
}  // namespace ui
