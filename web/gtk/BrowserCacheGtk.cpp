#include <webkit2/webkit2.h>

#include "ui/UiThread.h"
#include "web/gtk/GtkEngine.h"

namespace web::gtk {

int ClearWebKitCache() {
  TAMSEL_ASSERT_UI_THREAD();
  // The views use the default context; its data manager clears asynchronously, and nothing
  // waits for the result (a failed clearing is not reported to the player either).
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(webkit_web_context_get_default());
  if (!manager) return 0;
  const auto types = static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE);
  webkit_website_data_manager_clear(manager, types, 0, nullptr, nullptr, nullptr);
  return 0;
}

}  // namespace web::gtk
