/* A library in the runtime's place that lacks its entry point (a damaged or foreign install):
   the loader must refuse it, and the client takes the WebBrowser control. */
__declspec(dllexport) int TamselNotTheEntryPoint(void) { return 0; }
