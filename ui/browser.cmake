# The embedded browser's engines, included by ui/CMakeLists.txt. The portable host (web/) is in
# tamsel_core; here each backend adds its engine: the headless fake for unit tests, WebKitGTK on
# Linux, the WebBrowser control on Windows.
target_sources(tamsel_ui_headless PRIVATE ${CMAKE_CURRENT_LIST_DIR}/headless/BrowserHeadless.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/headless/BrowserCacheHeadless.cpp)

if(TAMSEL_UI_BACKEND STREQUAL "win32")
  target_sources(tamsel_ui_native PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/win32/BrowserCom.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32/BrowserSite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32/BrowserUIController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32/BrowserExternal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32/BrowserDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32/BrowserAutomation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32/BrowserWin32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32/BrowserCacheWin32.cpp)
  target_link_libraries(tamsel_ui_native PUBLIC ole32 oleaut32 uuid)
else()
  target_sources(tamsel_ui_native PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gtk/BrowserView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gtk/BrowserScript.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gtk/BrowserGtk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gtk/BrowserCacheGtk.cpp)
  target_link_libraries(tamsel_ui_native PUBLIC tamsel::gtk)
endif()
