/* The floor for the client's start and memory: the smallest WebKitGTK window of ours that shows
 * one page. A GTK window, one web view filling it, the same engine settings the client's page area
 * uses (no dma-buf renderer is set by the caller), and nothing else. When the page's document has
 * loaded it appends the same trace line the client writes ("document-complete" with the URL) to
 * the file named by TAMSEL_TRACE, so one harness times both programs the same way.
 *
 *   bench_bare_webview URL [WIDTH HEIGHT]
 */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <webkit2/webkit2.h>

static void AppendTrace(const char* url) {
  const char* path = getenv("TAMSEL_TRACE");
  if (!path || !*path) return;
  FILE* file = fopen(path, "a");
  if (!file) return;
  /* The harness matches on the event name and a URL it chose; it never needs escaping here. */
  fprintf(file, "{\"event\":\"document-complete\",\"url\":\"%s\"}\n", url);
  fclose(file);
}

static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  (void)data;
  if (event == WEBKIT_LOAD_FINISHED) AppendTrace(webkit_web_view_get_uri(view));
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s URL [WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  const int width = argc >= 4 ? atoi(argv[2]) : 420;
  const int height = argc >= 4 ? atoi(argv[3]) : 320;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  GtkWidget* view = webkit_web_view_new();
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
