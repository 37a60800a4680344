// Our WebView2 declarations (web/webview2/WebView2Abi.h) against the runtime's published ABI,
// transcribed here on its own from a second public source (another language's bindings of
// the runtime's interfaces, which list every method in vtable order and every IID), not from
// the declarations: a method out of place or a wrong IID would be a crash or an E_NOINTERFACE
// on a player's machine, and nothing else here could show it (the test runtime is ours too).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "web/webview2/WebView2Abi.h"

namespace {

using namespace web::webview2::abi;

// ---- the published facts

// Slots count from 0 (QueryInterface), so the first method after IUnknown's is 3.
struct PublishedSlot {
  // The full name is the lookup key, so the interface prefix is needed: RemoveHostObjectFromScript
  // is slot 50 in ICoreWebView2 but slot 7 in ICoreWebView2Frame, and Invoke appears once per
  // handler. The spelling must match character for character what TAMSEL_SLOT builds from its two
  // arguments, with "::" between them and no spaces.
  const char* method;  // Interface::Method
  // An index, not a byte offset, so the same number holds for 32-bit and 64-bit builds; SlotOf
  // divides by the pointer size to get to the same unit. No row is below 3, because the three
  // IUnknown methods take 0 to 2 and are listed in neither table.
  int slot;
};

// An interface that extends another carries on its numbering instead of starting again at 3:
// ICoreWebView2Controller ends at 25, so ICoreWebView2Controller2 has 26 and 27 and
// ICoreWebView2Controller3 begins at 28. A method is listed under the interface that introduces
// it. Getters mostly come just before their setters, but ICoreWebView2NewWindowRequestedEventArgs
// has put_NewWindow at 4 before get_NewWindow at 5, and put_Handled at 6 before get_Handled at 7;
// don't reorder those to look like the others. To have a new method checked, add a row here and
// one in DeclaredSlots.
const PublishedSlot kPublishedSlots[] = {
    {"ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke", 3},
    {"ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke", 3},
    {"ICoreWebView2NavigationStartingEventHandler::Invoke", 3},
    {"ICoreWebView2ContentLoadingEventHandler::Invoke", 3},
    {"ICoreWebView2NavigationCompletedEventHandler::Invoke", 3},
    {"ICoreWebView2ScriptDialogOpeningEventHandler::Invoke", 3},
    {"ICoreWebView2ProcessFailedEventHandler::Invoke", 3},
    {"ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler::Invoke", 3},
    {"ICoreWebView2ExecuteScriptCompletedHandler::Invoke", 3},
    {"ICoreWebView2WebMessageReceivedEventHandler::Invoke", 3},
    {"ICoreWebView2NewWindowRequestedEventHandler::Invoke", 3},
    {"ICoreWebView2ContainsFullScreenElementChangedEventHandler::Invoke", 3},
    {"ICoreWebView2FrameCreatedEventHandler::Invoke", 3},
    {"ICoreWebView2DownloadStartingEventHandler::Invoke", 3},
    {"ICoreWebView2FrameDestroyedEventHandler::Invoke", 3},
    {"ICoreWebView2FrameWebMessageReceivedEventHandler::Invoke", 3},
    {"ICoreWebView2CallDevToolsProtocolMethodCompletedHandler::Invoke", 3},
    {"ICoreWebView2FrameNavigationStartingEventHandler::Invoke", 3},

    {"ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments", 3},
    {"ICoreWebView2EnvironmentOptions::put_AdditionalBrowserArguments", 4},
    {"ICoreWebView2EnvironmentOptions::get_Language", 5},
    {"ICoreWebView2EnvironmentOptions::put_Language", 6},
    {"ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion", 7},
    {"ICoreWebView2EnvironmentOptions::put_TargetCompatibleBrowserVersion", 8},
    {"ICoreWebView2EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount", 9},
    {"ICoreWebView2EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount", 10},

    {"ICoreWebView2Environment::CreateCoreWebView2Controller", 3},
    {"ICoreWebView2Environment::CreateWebResourceResponse", 4},
    {"ICoreWebView2Environment::get_BrowserVersionString", 5},

    {"ICoreWebView2Controller::get_IsVisible", 3},
    {"ICoreWebView2Controller::put_IsVisible", 4},
    {"ICoreWebView2Controller::get_Bounds", 5},
    {"ICoreWebView2Controller::put_Bounds", 6},
    {"ICoreWebView2Controller::get_ZoomFactor", 7},
    {"ICoreWebView2Controller::put_ZoomFactor", 8},
    {"ICoreWebView2Controller::add_ZoomFactorChanged", 9},
    {"ICoreWebView2Controller::remove_ZoomFactorChanged", 10},
    {"ICoreWebView2Controller::SetBoundsAndZoomFactor", 11},
    {"ICoreWebView2Controller::MoveFocus", 12},
    {"ICoreWebView2Controller::add_MoveFocusRequested", 13},
    {"ICoreWebView2Controller::remove_MoveFocusRequested", 14},
    {"ICoreWebView2Controller::add_GotFocus", 15},
    {"ICoreWebView2Controller::remove_GotFocus", 16},
    {"ICoreWebView2Controller::add_LostFocus", 17},
    {"ICoreWebView2Controller::remove_LostFocus", 18},
    {"ICoreWebView2Controller::add_AcceleratorKeyPressed", 19},
    {"ICoreWebView2Controller::remove_AcceleratorKeyPressed", 20},
    {"ICoreWebView2Controller::get_ParentWindow", 21},
    {"ICoreWebView2Controller::put_ParentWindow", 22},
    {"ICoreWebView2Controller::NotifyParentWindowPositionChanged", 23},
    {"ICoreWebView2Controller::Close", 24},
    {"ICoreWebView2Controller::get_CoreWebView2", 25},
    {"ICoreWebView2Controller2::get_DefaultBackgroundColor", 26},
    {"ICoreWebView2Controller2::put_DefaultBackgroundColor", 27},
    {"ICoreWebView2Controller3::get_RasterizationScale", 28},
    {"ICoreWebView2Controller3::put_RasterizationScale", 29},
    {"ICoreWebView2Controller3::get_ShouldDetectMonitorScaleChanges", 30},
    {"ICoreWebView2Controller3::put_ShouldDetectMonitorScaleChanges", 31},
    {"ICoreWebView2Controller3::add_RasterizationScaleChanged", 32},
    {"ICoreWebView2Controller3::remove_RasterizationScaleChanged", 33},
    {"ICoreWebView2Controller3::get_BoundsMode", 34},
    {"ICoreWebView2Controller3::put_BoundsMode", 35},

    {"ICoreWebView2Settings::get_IsScriptEnabled", 3},
    {"ICoreWebView2Settings::put_IsScriptEnabled", 4},
    {"ICoreWebView2Settings::get_IsWebMessageEnabled", 5},
    {"ICoreWebView2Settings::put_IsWebMessageEnabled", 6},
    {"ICoreWebView2Settings::get_AreDefaultScriptDialogsEnabled", 7},
    {"ICoreWebView2Settings::put_AreDefaultScriptDialogsEnabled", 8},
    {"ICoreWebView2Settings::get_IsStatusBarEnabled", 9},
    {"ICoreWebView2Settings::put_IsStatusBarEnabled", 10},
    {"ICoreWebView2Settings::get_AreDevToolsEnabled", 11},
    {"ICoreWebView2Settings::put_AreDevToolsEnabled", 12},
    {"ICoreWebView2Settings::get_AreDefaultContextMenusEnabled", 13},
    {"ICoreWebView2Settings::put_AreDefaultContextMenusEnabled", 14},
    {"ICoreWebView2Settings::get_AreHostObjectsAllowed", 15},
    {"ICoreWebView2Settings::put_AreHostObjectsAllowed", 16},
    {"ICoreWebView2Settings::get_IsZoomControlEnabled", 17},
    {"ICoreWebView2Settings::put_IsZoomControlEnabled", 18},
    {"ICoreWebView2Settings::get_IsBuiltInErrorPageEnabled", 19},
    {"ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled", 20},
    {"ICoreWebView2Settings2::get_UserAgent", 21},
    {"ICoreWebView2Settings2::put_UserAgent", 22},
    {"ICoreWebView2Settings3::get_AreBrowserAcceleratorKeysEnabled", 23},
    {"ICoreWebView2Settings3::put_AreBrowserAcceleratorKeysEnabled", 24},
    {"ICoreWebView2Settings4::get_IsPasswordAutosaveEnabled", 25},
    {"ICoreWebView2Settings4::put_IsPasswordAutosaveEnabled", 26},
    {"ICoreWebView2Settings4::get_IsGeneralAutofillEnabled", 27},
    {"ICoreWebView2Settings4::put_IsGeneralAutofillEnabled", 28},
    {"ICoreWebView2Settings5::get_IsPinchZoomEnabled", 29},
    {"ICoreWebView2Settings5::put_IsPinchZoomEnabled", 30},

    {"ICoreWebView2::get_Settings", 3},
    {"ICoreWebView2::get_Source", 4},
    {"ICoreWebView2::Navigate", 5},
    {"ICoreWebView2::NavigateToString", 6},
    {"ICoreWebView2::add_NavigationStarting", 7},
    {"ICoreWebView2::remove_NavigationStarting", 8},
    {"ICoreWebView2::add_ContentLoading", 9},
    {"ICoreWebView2::remove_ContentLoading", 10},
    {"ICoreWebView2::add_SourceChanged", 11},
    {"ICoreWebView2::remove_SourceChanged", 12},
    {"ICoreWebView2::add_HistoryChanged", 13},
    {"ICoreWebView2::remove_HistoryChanged", 14},
    {"ICoreWebView2::add_NavigationCompleted", 15},
    {"ICoreWebView2::remove_NavigationCompleted", 16},
    {"ICoreWebView2::add_FrameNavigationStarting", 17},
    {"ICoreWebView2::remove_FrameNavigationStarting", 18},
    {"ICoreWebView2::add_FrameNavigationCompleted", 19},
    {"ICoreWebView2::remove_FrameNavigationCompleted", 20},
    {"ICoreWebView2::add_ScriptDialogOpening", 21},
    {"ICoreWebView2::remove_ScriptDialogOpening", 22},
    {"ICoreWebView2::add_PermissionRequested", 23},
    {"ICoreWebView2::remove_PermissionRequested", 24},
    {"ICoreWebView2::add_ProcessFailed", 25},
    {"ICoreWebView2::remove_ProcessFailed", 26},
    {"ICoreWebView2::AddScriptToExecuteOnDocumentCreated", 27},
    {"ICoreWebView2::RemoveScriptToExecuteOnDocumentCreated", 28},
    {"ICoreWebView2::ExecuteScript", 29},
    {"ICoreWebView2::CapturePreview", 30},
    {"ICoreWebView2::Reload", 31},
    {"ICoreWebView2::PostWebMessageAsJson", 32},
    {"ICoreWebView2::PostWebMessageAsString", 33},
    {"ICoreWebView2::add_WebMessageReceived", 34},
    {"ICoreWebView2::remove_WebMessageReceived", 35},
    {"ICoreWebView2::CallDevToolsProtocolMethod", 36},
    {"ICoreWebView2::get_BrowserProcessId", 37},
    {"ICoreWebView2::get_CanGoBack", 38},
    {"ICoreWebView2::get_CanGoForward", 39},
    {"ICoreWebView2::GoBack", 40},
    {"ICoreWebView2::GoForward", 41},
    {"ICoreWebView2::GetDevToolsProtocolEventReceiver", 42},
    {"ICoreWebView2::Stop", 43},
    {"ICoreWebView2::add_NewWindowRequested", 44},
    {"ICoreWebView2::remove_NewWindowRequested", 45},
    {"ICoreWebView2::add_DocumentTitleChanged", 46},
    {"ICoreWebView2::remove_DocumentTitleChanged", 47},
    {"ICoreWebView2::get_DocumentTitle", 48},
    {"ICoreWebView2::AddHostObjectToScript", 49},
    {"ICoreWebView2::RemoveHostObjectFromScript", 50},
    {"ICoreWebView2::OpenDevToolsWindow", 51},
    {"ICoreWebView2::add_ContainsFullScreenElementChanged", 52},
    {"ICoreWebView2::remove_ContainsFullScreenElementChanged", 53},
    {"ICoreWebView2::get_ContainsFullScreenElement", 54},
    {"ICoreWebView2::add_WebResourceRequested", 55},
    {"ICoreWebView2::remove_WebResourceRequested", 56},
    {"ICoreWebView2::AddWebResourceRequestedFilter", 57},
    {"ICoreWebView2::RemoveWebResourceRequestedFilter", 58},
    {"ICoreWebView2::add_WindowCloseRequested", 59},
    {"ICoreWebView2::remove_WindowCloseRequested", 60},
    {"ICoreWebView2_2::add_WebResourceResponseReceived", 61},
    {"ICoreWebView2_2::remove_WebResourceResponseReceived", 62},
    {"ICoreWebView2_2::NavigateWithWebResourceRequest", 63},
    {"ICoreWebView2_2::add_DOMContentLoaded", 64},
    {"ICoreWebView2_2::remove_DOMContentLoaded", 65},
    {"ICoreWebView2_2::get_CookieManager", 66},
    {"ICoreWebView2_2::get_Environment", 67},
    {"ICoreWebView2_3::TrySuspend", 68},
    {"ICoreWebView2_3::Resume", 69},
    {"ICoreWebView2_3::get_IsSuspended", 70},
    {"ICoreWebView2_3::SetVirtualHostNameToFolderMapping", 71},
    {"ICoreWebView2_3::ClearVirtualHostNameToFolderMapping", 72},
    {"ICoreWebView2_4::add_FrameCreated", 73},
    {"ICoreWebView2_4::remove_FrameCreated", 74},
    {"ICoreWebView2_4::add_DownloadStarting", 75},
    {"ICoreWebView2_4::remove_DownloadStarting", 76},

    {"ICoreWebView2Frame::get_Name", 3},
    {"ICoreWebView2Frame::add_NameChanged", 4},
    {"ICoreWebView2Frame::remove_NameChanged", 5},
    {"ICoreWebView2Frame::AddHostObjectToScriptWithOrigins", 6},
    {"ICoreWebView2Frame::RemoveHostObjectFromScript", 7},
    {"ICoreWebView2Frame::add_Destroyed", 8},
    {"ICoreWebView2Frame::remove_Destroyed", 9},
    {"ICoreWebView2Frame::IsDestroyed", 10},
    {"ICoreWebView2Frame2::add_NavigationStarting", 11},
    {"ICoreWebView2Frame2::remove_NavigationStarting", 12},
    {"ICoreWebView2Frame2::add_ContentLoading", 13},
    {"ICoreWebView2Frame2::remove_ContentLoading", 14},
    {"ICoreWebView2Frame2::add_NavigationCompleted", 15},
    {"ICoreWebView2Frame2::remove_NavigationCompleted", 16},
    {"ICoreWebView2Frame2::add_DOMContentLoaded", 17},
    {"ICoreWebView2Frame2::remove_DOMContentLoaded", 18},
    {"ICoreWebView2Frame2::ExecuteScript", 19},
    {"ICoreWebView2Frame2::PostWebMessageAsJson", 20},
    {"ICoreWebView2Frame2::PostWebMessageAsString", 21},
    {"ICoreWebView2Frame2::add_WebMessageReceived", 22},
    {"ICoreWebView2Frame2::remove_WebMessageReceived", 23},

    {"ICoreWebView2NavigationStartingEventArgs::get_Uri", 3},
    {"ICoreWebView2NavigationStartingEventArgs::get_IsUserInitiated", 4},
    {"ICoreWebView2NavigationStartingEventArgs::get_IsRedirected", 5},
    {"ICoreWebView2NavigationStartingEventArgs::get_RequestHeaders", 6},
    {"ICoreWebView2NavigationStartingEventArgs::get_Cancel", 7},
    {"ICoreWebView2NavigationStartingEventArgs::put_Cancel", 8},
    {"ICoreWebView2NavigationStartingEventArgs::get_NavigationId", 9},
    {"ICoreWebView2ContentLoadingEventArgs::get_IsErrorPage", 3},
    {"ICoreWebView2ContentLoadingEventArgs::get_NavigationId", 4},
    {"ICoreWebView2NavigationCompletedEventArgs::get_IsSuccess", 3},
    {"ICoreWebView2NavigationCompletedEventArgs::get_WebErrorStatus", 4},
    {"ICoreWebView2NavigationCompletedEventArgs::get_NavigationId", 5},
    {"ICoreWebView2WebMessageReceivedEventArgs::get_Source", 3},
    {"ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson", 4},
    {"ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString", 5},
    {"ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind", 3},
    {"ICoreWebView2NewWindowRequestedEventArgs::get_Uri", 3},
    {"ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow", 4},
    {"ICoreWebView2NewWindowRequestedEventArgs::get_NewWindow", 5},
    {"ICoreWebView2NewWindowRequestedEventArgs::put_Handled", 6},
    {"ICoreWebView2NewWindowRequestedEventArgs::get_Handled", 7},
    {"ICoreWebView2NewWindowRequestedEventArgs::get_IsUserInitiated", 8},
    {"ICoreWebView2ScriptDialogOpeningEventArgs::get_Uri", 3},
    {"ICoreWebView2ScriptDialogOpeningEventArgs::get_Kind", 4},
    {"ICoreWebView2ScriptDialogOpeningEventArgs::get_Message", 5},
    {"ICoreWebView2ScriptDialogOpeningEventArgs::Accept", 6},
    {"ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation", 3},
    {"ICoreWebView2DownloadStartingEventArgs::get_Cancel", 4},
    {"ICoreWebView2DownloadStartingEventArgs::put_Cancel", 5},
    {"ICoreWebView2FrameCreatedEventArgs::get_Frame", 3},
};

// One interface and its identifier as text. Text keeps the table independent of the GUID layout
// that the declarations use; IidText turns the declared value into the same form before the two
// are compared.
struct PublishedIid {
  // The bare interface name, as TAMSEL_IID spells it from its argument. It is the key the IID test
  // looks up.
  const char* interfaceName;
  // Uppercase hexadecimal in 8-4-4-4-12 groups, without braces. The comparison is between plain
  // strings, so a lowercase digit or a surrounding brace would fail the test even where the
  // identifier is the same.
  const char* iid;
};

// An extended interface has an identifier of its own, unrelated to the one it extends:
// ICoreWebView2 and ICoreWebView2_2 share no part of theirs. QueryInterface selects by this value
// alone, so a revision needs its own row even when it adds only a couple of methods. Row order
// does not matter, since the test finds entries by name.
const PublishedIid kPublishedIids[] = {
    {"ICoreWebView2", "76ECEACB-0462-4D94-AC83-423A6793775E"},
    {"ICoreWebView2_2", "9E8F0CF8-E670-4B5E-B2BC-73E061E3184C"},
    {"ICoreWebView2_3", "A0D6DF20-3B92-416D-AA0C-437A9C727857"},
    {"ICoreWebView2_4", "20D02D59-6DF2-42DC-BD06-F98A694B1302"},
    {"ICoreWebView2Environment", "B96D755E-0319-4E92-A296-23436F46A1FC"},
    {"ICoreWebView2EnvironmentOptions", "2FDE08A8-1E9A-4766-8C05-95A9CEB9D1C5"},
    {"ICoreWebView2Controller", "4D00C0D1-9434-4EB6-8078-8697A560334F"},
    {"ICoreWebView2Controller2", "C979903E-D4CA-4228-92EB-47EE3FA96EAB"},
    {"ICoreWebView2Controller3", "F9614724-5D2B-41DC-AEF7-73D62B51543B"},
    {"ICoreWebView2Settings", "E562E4F0-D7FA-43AC-8D71-C05150499F00"},
    {"ICoreWebView2Settings2", "EE9A0F68-F46C-4E32-AC23-EF8CAC224D2A"},
    {"ICoreWebView2Settings3", "FDB5AB74-AF33-4854-84F0-0A631DEB5EBA"},
    {"ICoreWebView2Settings4", "CB56846C-4168-4D53-B04F-03B6D6796FF2"},
    {"ICoreWebView2Settings5", "183E7052-1D03-43A0-AB99-98E043B66B39"},
    {"ICoreWebView2Frame", "F1131A5E-9BA9-11EB-A8B3-0242AC130003"},
    {"ICoreWebView2Frame2", "7A6A5834-D185-4DBF-B63F-4A9BC43107D4"},
    {"ICoreWebView2NavigationStartingEventArgs", "5B495469-E119-438A-9B18-7604F25F2E49"},
    {"ICoreWebView2ContentLoadingEventArgs", "0C8A1275-9B6B-4901-87AD-70DF25BAFA6E"},
    {"ICoreWebView2NavigationCompletedEventArgs", "30D68B7D-20D9-4752-A9CA-EC8448FBB5C1"},
    {"ICoreWebView2WebMessageReceivedEventArgs", "0F99A40C-E962-4207-9E92-E3D542EFF849"},
    {"ICoreWebView2ProcessFailedEventArgs", "8155A9A4-1474-4A86-8CAE-151B0FA6B8CA"},
    {"ICoreWebView2NewWindowRequestedEventArgs", "34ACB11C-FC37-4418-9132-F9C21D1EAFB9"},
    {"ICoreWebView2ScriptDialogOpeningEventArgs", "7390BB70-ABE0-4843-9529-F143B31B03D6"},
    {"ICoreWebView2DownloadStartingEventArgs", "E99BBE21-43E9-4544-A732-282764EAFA60"},
    {"ICoreWebView2FrameCreatedEventArgs", "4D6E7B5E-9BAA-11EB-A8B3-0242AC130003"},
    {"ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler", "4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D"},
    {"ICoreWebView2CreateCoreWebView2ControllerCompletedHandler", "6C4819F3-C9B7-4260-8127-C9F5BDE7F68C"},
    {"ICoreWebView2NavigationStartingEventHandler", "9ADBE429-F36D-432B-9DDC-F8881FBD76E3"},
    {"ICoreWebView2ContentLoadingEventHandler", "364471E7-F2BE-4910-BDBA-D72077D51C4B"},
    {"ICoreWebView2NavigationCompletedEventHandler", "D33A35BF-1C49-4F98-93AB-006E0533FE1C"},
    {"ICoreWebView2ScriptDialogOpeningEventHandler", "EF381BF9-AFA8-4E37-91C4-8AC48524BDFB"},
    {"ICoreWebView2ProcessFailedEventHandler", "79E0AEA4-990B-42D9-AA1D-0FCC2E5BC7F1"},
    {"ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler", "B99369F3-9B11-47B5-BC6F-8E7895FCEA17"},
    {"ICoreWebView2ExecuteScriptCompletedHandler", "49511172-CC67-4BCA-9923-137112F4C4CC"},
    {"ICoreWebView2WebMessageReceivedEventHandler", "57213F19-00E6-49FA-8E07-898EA01ECBD2"},
    {"ICoreWebView2NewWindowRequestedEventHandler", "D4C185FE-C81C-4989-97AF-2D3FA7AB5651"},
    {"ICoreWebView2ContainsFullScreenElementChangedEventHandler", "E45D98B1-AFEF-45BE-8BAF-6C7728867F73"},
    {"ICoreWebView2FrameCreatedEventHandler", "38059770-9BAA-11EB-A8B3-0242AC130003"},
    {"ICoreWebView2DownloadStartingEventHandler", "EFEDC989-C396-41CA-83F7-07F845A55724"},
    {"ICoreWebView2FrameDestroyedEventHandler", "59DD7B4C-9BAA-11EB-A8B3-0242AC130003"},
    {"ICoreWebView2FrameWebMessageReceivedEventHandler", "E371E005-6D1D-4517-934B-A8F1629C62A5"},
    {"ICoreWebView2CallDevToolsProtocolMethodCompletedHandler", "5C4889F0-5EF6-4C5A-952C-D8F1B92D0574"},
    {"ICoreWebView2FrameNavigationStartingEventHandler", "E79908BF-2D5D-4968-83DB-263FEA2C1DA3"},
};

// ---- the declarations

// A pointer to a virtual member, as GCC lays it out (the Itanium C++ ABI, MinGW included): one
// plus the method's byte offset in the vtable, and an adjustment of zero.
template <class Member>
int SlotOf(Member member) {
  // Mirrors the two words of a member pointer so that they can be read as plain integers. The slot
  // comes from the pointer's bits alone: no object is created and no method is called, which is
  // why it works on purely abstract interfaces. Only the position is derived; parameter and return
  // types play no part in the result.
  struct Representation {
    // For a virtual method this holds one plus the byte offset into the vtable, so it is odd,
    // since offsets are multiples of the pointer size. For a non-virtual method it holds the
    // function's address, whose low bit is clear. That bit is how the two cases are told apart.
    std::uintptr_t pointer;
    // What would be added to the object's address before the call. It is zero when the method is
    // reached through the object's own start, where a COM caller looks for the vtable pointer.
    std::ptrdiff_t adjustment;
  };
  // Two words are 16 bytes in a 64-bit build and 8 in a 32-bit one. On a compiler that lays member
  // pointers out differently, such as one that uses a single word for simple classes, the decoding
  // below would be meaningless, so the build stops here instead of producing wrong slots. The
  // assertion also guarantees that the copy below neither reads past the member pointer nor leaves
  // part of the structure unset.
  static_assert(sizeof(Member) == sizeof(Representation), "a member pointer is two words");
  Representation representation{};
  // Copying the bytes is the permitted way to look at the representation; the language has no
  // conversion from a member pointer to an integer, and reading it through a cast pointer to
  // another type would break the aliasing rules.
  std::memcpy(&representation, &member, sizeof representation);
  // Minus one can't match a published slot, since those start at 3, so a method that lost its
  // virtual keyword shows up as an ordinary mismatch under its own name. A nonzero adjustment is
  // turned away as well: the offset would then refer to the vtable of a base placed further into
  // the object, and would not be an index a COM caller could use.
  if ((representation.pointer & 1) == 0 || representation.adjustment != 0) return -1;  // not virtual
  // Take ICoreWebView2::Navigate, published as slot 5. In a 64-bit build the stored word is 5 * 8
  // + 1 = 41, and (41 - 1) / 8 gives 5; in a 32-bit build it is 5 * 4 + 1 = 21, and (21 - 1) / 4
  // gives 5 again. Removing the one first matters for clarity of the unit, as the remainder is
  // then an exact multiple of a vtable entry.
  return static_cast<int>((representation.pointer - 1) / sizeof(void*));
}

// One method as the compiler placed it. The fields have to stay in this order, because TAMSEL_SLOT
// fills them by position.
struct DeclaredSlot {
  // Interface::Method, in the same spelling as PublishedSlot::method. Being a std::string, it can
  // be looked up directly in the test's map.
  std::string method;
  // The result of SlotOf, counted from 0 like the published number, or -1 when the method has no
  // usable vtable position.
  int slot;
};

// Builds the name and the measurement from the same two arguments, so that a label can't drift
// away from the method it describes. The stringized parts and "::" are adjacent literals, which
// the compiler joins: (ICoreWebView2, Stop) gives "ICoreWebView2::Stop" and
// SlotOf(&ICoreWebView2::Stop). This has to be a macro, since a function could not recover the
// names. The method must not be overloaded, because the template could not tell which overload's
// address is meant.
#define TAMSEL_SLOT(Interface, Method) DeclaredSlot{#Interface "::" #Method, SlotOf(&Interface::Method)}

// Measures the slots that the header's declaration order leads to. Each entry takes the address of
// a real member, so a method that is renamed or removed in the header stops this function from
// compiling, before a test can run. Methods that are merely moved still compile, and are caught by
// the slot comparison.
std::vector<DeclaredSlot> DeclaredSlots() {
  // Name a method with the interface that introduces it. The language would also accept a derived
  // interface here, for example ICoreWebView2_2 with Navigate, and would measure the same slot,
  // but the label would become "ICoreWebView2_2::Navigate", which the published table doesn't
  // contain. The groups follow the order of kPublishedSlots so that the two lists can be read side
  // by side; the test itself matches by name and doesn't depend on it.
  return {
      TAMSEL_SLOT(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2NavigationStartingEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2ContentLoadingEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2NavigationCompletedEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2ScriptDialogOpeningEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2ProcessFailedEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2ExecuteScriptCompletedHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2WebMessageReceivedEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2NewWindowRequestedEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2ContainsFullScreenElementChangedEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2FrameCreatedEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2DownloadStartingEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2FrameDestroyedEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2FrameWebMessageReceivedEventHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2CallDevToolsProtocolMethodCompletedHandler, Invoke),
      TAMSEL_SLOT(ICoreWebView2FrameNavigationStartingEventHandler, Invoke),

      TAMSEL_SLOT(ICoreWebView2EnvironmentOptions, get_AdditionalBrowserArguments),
      TAMSEL_SLOT(ICoreWebView2EnvironmentOptions, put_AdditionalBrowserArguments),
      TAMSEL_SLOT(ICoreWebView2EnvironmentOptions, get_Language),
      TAMSEL_SLOT(ICoreWebView2EnvironmentOptions, put_Language),
      TAMSEL_SLOT(ICoreWebView2EnvironmentOptions, get_TargetCompatibleBrowserVersion),
      TAMSEL_SLOT(ICoreWebView2EnvironmentOptions, put_TargetCompatibleBrowserVersion),
      TAMSEL_SLOT(ICoreWebView2EnvironmentOptions, get_AllowSingleSignOnUsingOSPrimaryAccount),
      TAMSEL_SLOT(ICoreWebView2EnvironmentOptions, put_AllowSingleSignOnUsingOSPrimaryAccount),

      TAMSEL_SLOT(ICoreWebView2Environment, CreateCoreWebView2Controller),
      TAMSEL_SLOT(ICoreWebView2Environment, CreateWebResourceResponse),
      TAMSEL_SLOT(ICoreWebView2Environment, get_BrowserVersionString),

      TAMSEL_SLOT(ICoreWebView2Controller, get_IsVisible),
      TAMSEL_SLOT(ICoreWebView2Controller, put_IsVisible),
      TAMSEL_SLOT(ICoreWebView2Controller, get_Bounds),
      TAMSEL_SLOT(ICoreWebView2Controller, put_Bounds),
      TAMSEL_SLOT(ICoreWebView2Controller, get_ZoomFactor),
      TAMSEL_SLOT(ICoreWebView2Controller, put_ZoomFactor),
      TAMSEL_SLOT(ICoreWebView2Controller, add_ZoomFactorChanged),
      TAMSEL_SLOT(ICoreWebView2Controller, remove_ZoomFactorChanged),
      TAMSEL_SLOT(ICoreWebView2Controller, SetBoundsAndZoomFactor),
      TAMSEL_SLOT(ICoreWebView2Controller, MoveFocus),
      TAMSEL_SLOT(ICoreWebView2Controller, add_MoveFocusRequested),
      TAMSEL_SLOT(ICoreWebView2Controller, remove_MoveFocusRequested),
      TAMSEL_SLOT(ICoreWebView2Controller, add_GotFocus),
      TAMSEL_SLOT(ICoreWebView2Controller, remove_GotFocus),
      TAMSEL_SLOT(ICoreWebView2Controller, add_LostFocus),
      TAMSEL_SLOT(ICoreWebView2Controller, remove_LostFocus),
      TAMSEL_SLOT(ICoreWebView2Controller, add_AcceleratorKeyPressed),
      TAMSEL_SLOT(ICoreWebView2Controller, remove_AcceleratorKeyPressed),
      TAMSEL_SLOT(ICoreWebView2Controller, get_ParentWindow),
      TAMSEL_SLOT(ICoreWebView2Controller, put_ParentWindow),
      TAMSEL_SLOT(ICoreWebView2Controller, NotifyParentWindowPositionChanged),
      TAMSEL_SLOT(ICoreWebView2Controller, Close),
      TAMSEL_SLOT(ICoreWebView2Controller, get_CoreWebView2),
      TAMSEL_SLOT(ICoreWebView2Controller2, get_DefaultBackgroundColor),
      TAMSEL_SLOT(ICoreWebView2Controller2, put_DefaultBackgroundColor),
      TAMSEL_SLOT(ICoreWebView2Controller3, get_RasterizationScale),
      TAMSEL_SLOT(ICoreWebView2Controller3, put_RasterizationScale),
      TAMSEL_SLOT(ICoreWebView2Controller3, get_ShouldDetectMonitorScaleChanges),
      TAMSEL_SLOT(ICoreWebView2Controller3, put_ShouldDetectMonitorScaleChanges),
      TAMSEL_SLOT(ICoreWebView2Controller3, add_RasterizationScaleChanged),
      TAMSEL_SLOT(ICoreWebView2Controller3, remove_RasterizationScaleChanged),
      TAMSEL_SLOT(ICoreWebView2Controller3, get_BoundsMode),
      TAMSEL_SLOT(ICoreWebView2Controller3, put_BoundsMode),

      TAMSEL_SLOT(ICoreWebView2Settings, get_IsScriptEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, put_IsScriptEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, get_IsWebMessageEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, put_IsWebMessageEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, get_AreDefaultScriptDialogsEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, put_AreDefaultScriptDialogsEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, get_IsStatusBarEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, put_IsStatusBarEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, get_AreDevToolsEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, put_AreDevToolsEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, get_AreDefaultContextMenusEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, put_AreDefaultContextMenusEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, get_AreHostObjectsAllowed),
      TAMSEL_SLOT(ICoreWebView2Settings, put_AreHostObjectsAllowed),
      TAMSEL_SLOT(ICoreWebView2Settings, get_IsZoomControlEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, put_IsZoomControlEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, get_IsBuiltInErrorPageEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings, put_IsBuiltInErrorPageEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings2, get_UserAgent),
      TAMSEL_SLOT(ICoreWebView2Settings2, put_UserAgent),
      TAMSEL_SLOT(ICoreWebView2Settings3, get_AreBrowserAcceleratorKeysEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings3, put_AreBrowserAcceleratorKeysEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings4, get_IsPasswordAutosaveEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings4, put_IsPasswordAutosaveEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings4, get_IsGeneralAutofillEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings4, put_IsGeneralAutofillEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings5, get_IsPinchZoomEnabled),
      TAMSEL_SLOT(ICoreWebView2Settings5, put_IsPinchZoomEnabled),

      TAMSEL_SLOT(ICoreWebView2, get_Settings),
      TAMSEL_SLOT(ICoreWebView2, get_Source),
      TAMSEL_SLOT(ICoreWebView2, Navigate),
      TAMSEL_SLOT(ICoreWebView2, NavigateToString),
      TAMSEL_SLOT(ICoreWebView2, add_NavigationStarting),
      TAMSEL_SLOT(ICoreWebView2, remove_NavigationStarting),
      TAMSEL_SLOT(ICoreWebView2, add_ContentLoading),
      TAMSEL_SLOT(ICoreWebView2, remove_ContentLoading),
      TAMSEL_SLOT(ICoreWebView2, add_SourceChanged),
      TAMSEL_SLOT(ICoreWebView2, remove_SourceChanged),
      TAMSEL_SLOT(ICoreWebView2, add_HistoryChanged),
      TAMSEL_SLOT(ICoreWebView2, remove_HistoryChanged),
      TAMSEL_SLOT(ICoreWebView2, add_NavigationCompleted),
      TAMSEL_SLOT(ICoreWebView2, remove_NavigationCompleted),
      TAMSEL_SLOT(ICoreWebView2, add_FrameNavigationStarting),
      TAMSEL_SLOT(ICoreWebView2, remove_FrameNavigationStarting),
      TAMSEL_SLOT(ICoreWebView2, add_FrameNavigationCompleted),
      TAMSEL_SLOT(ICoreWebView2, remove_FrameNavigationCompleted),
      TAMSEL_SLOT(ICoreWebView2, add_ScriptDialogOpening),
      TAMSEL_SLOT(ICoreWebView2, remove_ScriptDialogOpening),
      TAMSEL_SLOT(ICoreWebView2, add_PermissionRequested),
      TAMSEL_SLOT(ICoreWebView2, remove_PermissionRequested),
      TAMSEL_SLOT(ICoreWebView2, add_ProcessFailed),
      TAMSEL_SLOT(ICoreWebView2, remove_ProcessFailed),
      TAMSEL_SLOT(ICoreWebView2, AddScriptToExecuteOnDocumentCreated),
      TAMSEL_SLOT(ICoreWebView2, RemoveScriptToExecuteOnDocumentCreated),
      TAMSEL_SLOT(ICoreWebView2, ExecuteScript),
      TAMSEL_SLOT(ICoreWebView2, CapturePreview),
      TAMSEL_SLOT(ICoreWebView2, Reload),
      TAMSEL_SLOT(ICoreWebView2, PostWebMessageAsJson),
      TAMSEL_SLOT(ICoreWebView2, PostWebMessageAsString),
      TAMSEL_SLOT(ICoreWebView2, add_WebMessageReceived),
      TAMSEL_SLOT(ICoreWebView2, remove_WebMessageReceived),
      TAMSEL_SLOT(ICoreWebView2, CallDevToolsProtocolMethod),
      TAMSEL_SLOT(ICoreWebView2, get_BrowserProcessId),
      TAMSEL_SLOT(ICoreWebView2, get_CanGoBack),
      TAMSEL_SLOT(ICoreWebView2, get_CanGoForward),
      TAMSEL_SLOT(ICoreWebView2, GoBack),
      TAMSEL_SLOT(ICoreWebView2, GoForward),
      TAMSEL_SLOT(ICoreWebView2, GetDevToolsProtocolEventReceiver),
      TAMSEL_SLOT(ICoreWebView2, Stop),
      TAMSEL_SLOT(ICoreWebView2, add_NewWindowRequested),
      TAMSEL_SLOT(ICoreWebView2, remove_NewWindowRequested),
      TAMSEL_SLOT(ICoreWebView2, add_DocumentTitleChanged),
      TAMSEL_SLOT(ICoreWebView2, remove_DocumentTitleChanged),
      TAMSEL_SLOT(ICoreWebView2, get_DocumentTitle),
      TAMSEL_SLOT(ICoreWebView2, AddHostObjectToScript),
      TAMSEL_SLOT(ICoreWebView2, RemoveHostObjectFromScript),
      TAMSEL_SLOT(ICoreWebView2, OpenDevToolsWindow),
      TAMSEL_SLOT(ICoreWebView2, add_ContainsFullScreenElementChanged),
      TAMSEL_SLOT(ICoreWebView2, remove_ContainsFullScreenElementChanged),
      TAMSEL_SLOT(ICoreWebView2, get_ContainsFullScreenElement),
      TAMSEL_SLOT(ICoreWebView2, add_WebResourceRequested),
      TAMSEL_SLOT(ICoreWebView2, remove_WebResourceRequested),
      TAMSEL_SLOT(ICoreWebView2, AddWebResourceRequestedFilter),
      TAMSEL_SLOT(ICoreWebView2, RemoveWebResourceRequestedFilter),
      TAMSEL_SLOT(ICoreWebView2, add_WindowCloseRequested),
      TAMSEL_SLOT(ICoreWebView2, remove_WindowCloseRequested),
      TAMSEL_SLOT(ICoreWebView2_2, add_WebResourceResponseReceived),
      TAMSEL_SLOT(ICoreWebView2_2, remove_WebResourceResponseReceived),
      TAMSEL_SLOT(ICoreWebView2_2, NavigateWithWebResourceRequest),
      TAMSEL_SLOT(ICoreWebView2_2, add_DOMContentLoaded),
      TAMSEL_SLOT(ICoreWebView2_2, remove_DOMContentLoaded),
      TAMSEL_SLOT(ICoreWebView2_2, get_CookieManager),
      TAMSEL_SLOT(ICoreWebView2_2, get_Environment),
      TAMSEL_SLOT(ICoreWebView2_3, TrySuspend),
      TAMSEL_SLOT(ICoreWebView2_3, Resume),
      TAMSEL_SLOT(ICoreWebView2_3, get_IsSuspended),
      TAMSEL_SLOT(ICoreWebView2_3, SetVirtualHostNameToFolderMapping),
      TAMSEL_SLOT(ICoreWebView2_3, ClearVirtualHostNameToFolderMapping),
      TAMSEL_SLOT(ICoreWebView2_4, add_FrameCreated),
      TAMSEL_SLOT(ICoreWebView2_4, remove_FrameCreated),
      TAMSEL_SLOT(ICoreWebView2_4, add_DownloadStarting),
      TAMSEL_SLOT(ICoreWebView2_4, remove_DownloadStarting),

      TAMSEL_SLOT(ICoreWebView2Frame, get_Name),
      TAMSEL_SLOT(ICoreWebView2Frame, add_NameChanged),
      TAMSEL_SLOT(ICoreWebView2Frame, remove_NameChanged),
      TAMSEL_SLOT(ICoreWebView2Frame, AddHostObjectToScriptWithOrigins),
      TAMSEL_SLOT(ICoreWebView2Frame, RemoveHostObjectFromScript),
      TAMSEL_SLOT(ICoreWebView2Frame, add_Destroyed),
      TAMSEL_SLOT(ICoreWebView2Frame, remove_Destroyed),
      TAMSEL_SLOT(ICoreWebView2Frame, IsDestroyed),
      TAMSEL_SLOT(ICoreWebView2Frame2, add_NavigationStarting),
      TAMSEL_SLOT(ICoreWebView2Frame2, remove_NavigationStarting),
      TAMSEL_SLOT(ICoreWebView2Frame2, add_ContentLoading),
      TAMSEL_SLOT(ICoreWebView2Frame2, remove_ContentLoading),
      TAMSEL_SLOT(ICoreWebView2Frame2, add_NavigationCompleted),
      TAMSEL_SLOT(ICoreWebView2Frame2, remove_NavigationCompleted),
      TAMSEL_SLOT(ICoreWebView2Frame2, add_DOMContentLoaded),
      TAMSEL_SLOT(ICoreWebView2Frame2, remove_DOMContentLoaded),
      TAMSEL_SLOT(ICoreWebView2Frame2, ExecuteScript),
      TAMSEL_SLOT(ICoreWebView2Frame2, PostWebMessageAsJson),
      TAMSEL_SLOT(ICoreWebView2Frame2, PostWebMessageAsString),
      TAMSEL_SLOT(ICoreWebView2Frame2, add_WebMessageReceived),
      TAMSEL_SLOT(ICoreWebView2Frame2, remove_WebMessageReceived),

      TAMSEL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_Uri),
      TAMSEL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_IsUserInitiated),
      TAMSEL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_IsRedirected),
      TAMSEL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_RequestHeaders),
      TAMSEL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_Cancel),
      TAMSEL_SLOT(ICoreWebView2NavigationStartingEventArgs, put_Cancel),
      TAMSEL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_NavigationId),
      TAMSEL_SLOT(ICoreWebView2ContentLoadingEventArgs, get_IsErrorPage),
      TAMSEL_SLOT(ICoreWebView2ContentLoadingEventArgs, get_NavigationId),
      TAMSEL_SLOT(ICoreWebView2NavigationCompletedEventArgs, get_IsSuccess),
      TAMSEL_SLOT(ICoreWebView2NavigationCompletedEventArgs, get_WebErrorStatus),
      TAMSEL_SLOT(ICoreWebView2NavigationCompletedEventArgs, get_NavigationId),
      TAMSEL_SLOT(ICoreWebView2WebMessageReceivedEventArgs, get_Source),
      TAMSEL_SLOT(ICoreWebView2WebMessageReceivedEventArgs, get_WebMessageAsJson),
      TAMSEL_SLOT(ICoreWebView2WebMessageReceivedEventArgs, TryGetWebMessageAsString),
      TAMSEL_SLOT(ICoreWebView2ProcessFailedEventArgs, get_ProcessFailedKind),
      TAMSEL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_Uri),
      TAMSEL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, put_NewWindow),
      TAMSEL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_NewWindow),
      TAMSEL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, put_Handled),
      TAMSEL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_Handled),
      TAMSEL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_IsUserInitiated),
      TAMSEL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, get_Uri),
      TAMSEL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, get_Kind),
      TAMSEL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, get_Message),
      TAMSEL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, Accept),
      TAMSEL_SLOT(ICoreWebView2DownloadStartingEventArgs, get_DownloadOperation),
      TAMSEL_SLOT(ICoreWebView2DownloadStartingEventArgs, get_Cancel),
      TAMSEL_SLOT(ICoreWebView2DownloadStartingEventArgs, put_Cancel),
      TAMSEL_SLOT(ICoreWebView2FrameCreatedEventArgs, get_Frame),
  };
}

// Pairs the interface's name with its kIid, both taken from one argument. If an interface that
// extends another had no kIid of its own, the qualified name would find the inherited one without
// a compile error. The test would then report it: ICoreWebView2_2 would carry the 76ECEACB value
// of ICoreWebView2, where 9E8F0CF8 is expected.
#define TAMSEL_IID(Interface) std::pair<std::string, GUID>(#Interface, Interface::kIid)

// Collects the identifiers by value, next to the names they are looked up by. An interface added
// to the header is checked once it has an entry here and a row in kPublishedIids; with only one of
// the two, the IID test fails.
std::vector<std::pair<std::string, GUID>> DeclaredIids() {
  // Several entries share a line here, unlike in the slot list, so take care when adding one: a
  // repeated entry makes this list longer than the published map and fails the count at the end of
  // the test.
  return {
      TAMSEL_IID(ICoreWebView2), TAMSEL_IID(ICoreWebView2_2), TAMSEL_IID(ICoreWebView2_3),
      TAMSEL_IID(ICoreWebView2_4), TAMSEL_IID(ICoreWebView2Environment), TAMSEL_IID(ICoreWebView2EnvironmentOptions),
      TAMSEL_IID(ICoreWebView2Controller), TAMSEL_IID(ICoreWebView2Controller2), TAMSEL_IID(ICoreWebView2Controller3),
      TAMSEL_IID(ICoreWebView2Settings), TAMSEL_IID(ICoreWebView2Settings2),
      TAMSEL_IID(ICoreWebView2Settings3), TAMSEL_IID(ICoreWebView2Settings4), TAMSEL_IID(ICoreWebView2Settings5),
      TAMSEL_IID(ICoreWebView2Frame), TAMSEL_IID(ICoreWebView2Frame2),
      TAMSEL_IID(ICoreWebView2NavigationStartingEventArgs), TAMSEL_IID(ICoreWebView2ContentLoadingEventArgs),
      TAMSEL_IID(ICoreWebView2NavigationCompletedEventArgs), TAMSEL_IID(ICoreWebView2WebMessageReceivedEventArgs),
      TAMSEL_IID(ICoreWebView2ProcessFailedEventArgs), TAMSEL_IID(ICoreWebView2NewWindowRequestedEventArgs),
      TAMSEL_IID(ICoreWebView2ScriptDialogOpeningEventArgs), TAMSEL_IID(ICoreWebView2DownloadStartingEventArgs),
      TAMSEL_IID(ICoreWebView2FrameCreatedEventArgs),
      TAMSEL_IID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler),
      TAMSEL_IID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler),
      TAMSEL_IID(ICoreWebView2NavigationStartingEventHandler), TAMSEL_IID(ICoreWebView2ContentLoadingEventHandler),
      TAMSEL_IID(ICoreWebView2NavigationCompletedEventHandler), TAMSEL_IID(ICoreWebView2ScriptDialogOpeningEventHandler),
      TAMSEL_IID(ICoreWebView2ProcessFailedEventHandler),
      TAMSEL_IID(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler),
      TAMSEL_IID(ICoreWebView2ExecuteScriptCompletedHandler), TAMSEL_IID(ICoreWebView2WebMessageReceivedEventHandler),
      TAMSEL_IID(ICoreWebView2NewWindowRequestedEventHandler),
      TAMSEL_IID(ICoreWebView2ContainsFullScreenElementChangedEventHandler),
      TAMSEL_IID(ICoreWebView2FrameCreatedEventHandler), TAMSEL_IID(ICoreWebView2DownloadStartingEventHandler),
      TAMSEL_IID(ICoreWebView2FrameDestroyedEventHandler), TAMSEL_IID(ICoreWebView2FrameWebMessageReceivedEventHandler),
      TAMSEL_IID(ICoreWebView2CallDevToolsProtocolMethodCompletedHandler),
      TAMSEL_IID(ICoreWebView2FrameNavigationStartingEventHandler),
  };
}

// Formats a GUID the way kPublishedIids writes it. The first three fields are printed as numbers,
// not as the bytes in memory: on a little-endian machine Data1 of ICoreWebView2 is stored as CB EA
// EC 76 but has to read 76ECEACB. Data4 is an array of bytes and is printed in index order, its
// first two bytes forming the fourth group and the other six the last.
std::string IidText(const GUID& g) {
  // The text takes 32 digits and 4 hyphens, 36 characters, plus the terminating zero, so 37 of the
  // 40 bytes are used.
  char text[40];
  // The zero padding is part of the format. Data2 of ICoreWebView2 is 0x0462, which would come out
  // as "462" without it, and the string would no longer equal the published one. The capital X
  // matters just as much, as the table uses uppercase digits. Data1 is cast to match the "l" in
  // its conversion, while the shorter fields are promoted to int when passed and need no cast.
  std::snprintf(text, sizeof text, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  // The return type turns the buffer into a std::string, which copies the characters before the
  // local array goes away.
  return text;
}

// Compares by name, then by slot. Two swapped methods give two failures: with get_IsVisible and
// put_IsVisible exchanged, the first is declared at 4 instead of 3 and the second at 3 instead of
// 4. An extra virtual method in ICoreWebView2 moves everything after it by one, including the rows
// of the interfaces that extend it. A virtual destructor does the same by two, because this ABI
// gives it two vtable entries; in the IUnknown base it would push each Invoke from 3 to 5. So the
// interfaces must not gain one.
TEST(WebView2Abi, EveryDeclaredMethodSitsInItsPublishedSlot) {
  std::map<std::string, int> published;
  // Assignment lets a later row replace an earlier one of the same name, so the map's size is the
  // number of distinct names. A row entered twice therefore makes the map smaller than the table,
  // and the count at the end no longer agrees.
  for (const PublishedSlot& entry : kPublishedSlots) published[entry.method] = entry.slot;
  // Kept in a variable because both the loop and the final count use it.
  const std::vector<DeclaredSlot> declared = DeclaredSlots();
  for (const DeclaredSlot& entry : declared) {
    // Uses find and not the subscript operator, which would insert a missing name with slot 0.
    // That would hide the missing row behind a plain slot mismatch and also enlarge the map that
    // the final count relies on.
    const auto it = published.find(entry.method);
    if (it == published.end()) {
      // Records the failure without leaving the test, so that one run reports the full set of
      // differences.
      ADD_FAILURE() << entry.method << " is declared but not in the published table";
      // There is no published slot to compare with, and the end iterator must not be dereferenced
      // below.
      continue;
    }
    // The name is streamed into the message because the two numbers alone would not say which
    // method moved. The check is the non-fatal kind: when one misplaced method shifts those behind
    // it, the first reported row of that interface usually points to the cause.
    EXPECT_EQ(entry.slot, it->second) << entry.method;
  }
  // Every published row was looked at: a table row without a declaration is a typo in one of
  // the two names.
  EXPECT_EQ(declared.size(), published.size());
}

// The same scheme as the slot test, with the identifier's text as the value. It matters for both
// directions of a COM call: the program asks the runtime for an interface by its IID, and a
// handler object the program supplies can be asked for its own.
TEST(WebView2Abi, EveryDeclaredInterfaceHasItsPublishedIid) {
  std::map<std::string, std::string> published;
  // Later rows replace earlier ones of the same name here too, so a duplicated row shows up in the
  // count below.
  for (const PublishedIid& entry : kPublishedIids) published[entry.interfaceName] = entry.iid;
  const auto declared = DeclaredIids();
  // The names bind by position to the pair built by TAMSEL_IID, the interface name first and the
  // GUID second, by reference and without copying.
  for (const auto& [name, iid] : declared) {
    const auto it = published.find(name);
    // Handled before the comparison for the same reason as in the slot test: without a published
    // row there is nothing to dereference. The loop goes on to the remaining interfaces.
    if (it == published.end()) {
      ADD_FAILURE() << name << " is declared but not in the published table";
      continue;
    }
    // Comparing text instead of GUID values means that a failure prints both identifiers in
    // readable form, so that the differing digits can be seen at once.
    EXPECT_EQ(IidText(iid), it->second) << name;
  }
  // The loop walks the declared list only, so a published row that no declaration answers to is
  // noticed just here. Both sides hold 43 interfaces; with one more row in the published table,
  // the loop would pass and this would report 43 against 44. The message gives the two counts and
  // not the name, which has to be found by comparing the lists.
  EXPECT_EQ(declared.size(), published.size());
}

// What the ABI fixes by size; the i686 build would pass a wrong size silently.
TEST(WebView2Abi, ValueTypesHaveTheirPublishedSizes) {
  // The token is a structure around one 64-bit value, passed by value to the remove_ methods. In a
  // 32-bit stdcall it fills two stack words and the callee pops what it expects, so a 4-byte
  // declaration would leave the stack pointer wrong after the call. The u suffix here and below
  // keeps the comparison with sizeof unsigned on both sides.
  EXPECT_EQ(sizeof(EventRegistrationToken), 8u);
  // The Windows BOOL is a 32-bit integer, not the one-byte C++ bool. A getter writes four bytes
  // through its pointer, so a one-byte variable at the other end would have its neighbours
  // overwritten.
  EXPECT_EQ(sizeof(BOOL), 4u);
  // Four 32-bit coordinates, 4 * 4 = 16 bytes. put_Bounds takes the rectangle by value, which in a
  // 32-bit build puts the whole structure on the stack, so its size decides where the callee finds
  // whatever follows and how much it pops.
  EXPECT_EQ(sizeof(RECT), 16u);
  // The published enumerations are 32 bits wide, and get_WebErrorStatus stores its result through
  // a pointer. With a narrower underlying type the store would run past the variable; with a wider
  // one the upper bytes would keep whatever they held before.
  EXPECT_EQ(sizeof(WebErrorStatus), 4u);
  // The same rule for the value that get_ProcessFailedKind stores. Keep the 32-bit width if the
  // underlying type of either enumeration is ever changed.
  EXPECT_EQ(sizeof(ProcessFailedKind), 4u);
}

}  // namespace
