#pragma once
// The OLE container that hosts the WebBrowser control in place inside a plain host window: one
// site object (a ComObject: its engine holds it through a HostRef); small interface objects
// (client site, in-place site, in-place frame, and the control's event sink) forward their
// IUnknown to it. Backend file.
//
// The site's sink is the host's only DWebBrowserEvents2 sink: it reports the control's events
// to its SiteEvents until Close (which its owner's letting go runs too). Everything runs on the
// thread that created it (an OLE single-threaded apartment).
#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>
#include <oleidl.h>

#include <string>

#include "web/win32/BrowserCom.h"
#include "web/win32/ComObject.h"

namespace web::win32 {

class SiteEvents {
 public:
  // `frame` is the browser or frame object the event names; `url` the address (code page 936).
  virtual void SiteBeforeNavigate(IDispatch* frame, const std::string& url, bool& cancel) = 0;
  // The address as the control gave it (UTF-16): a document's rights are read from it before
  // any conversion.
  virtual void SiteNavigateComplete(IDispatch* frame, const std::wstring& url) = 0;
  virtual void SiteDocumentComplete(IDispatch* frame, const std::string& url) = 0;
  // A navigation failed: `status` is the HTTP status or the network error's HRESULT; setting
  // `cancel` keeps the control from showing its own error page.
  virtual void SiteNavigateError(IDispatch* frame, const std::string& url, LONG status, bool& cancel) = 0;
  // The control is about to download a file (FileDownload): `activeDocument` when it is a
  // document the control will show itself (every page load asks so), else a file it would
  // offer to open or save. Setting `cancel` stops it.
  virtual void SiteFileDownload(bool activeDocument, bool& cancel) = 0;
  // A page asks for a new window (NewWindow3): `url` its address, `userInitiated` when a click
  // or key press led to it. Setting `cancel` keeps the control from opening one.
  virtual void SiteNewWindow(const std::string& url, bool userInitiated, bool& cancel) = 0;

 protected:
  ~SiteEvents() = default;
};

class BrowserSite final : public ComObject {
 public:
  // Made through HostRef<BrowserSite>::Make.
  explicit BrowserSite(SiteEvents* events);

  // Creates the control, activates it in place filling the host's client area and advises the
  // site's event sink. On failure nothing stays open.
  HRESULT Open(HWND host);
  // Events stop; the control is deactivated, closed and released. Safe to call twice.
  void Close();

  IWebBrowser2* Browser() const { return browser_.get(); }
  HWND Host() const { return host_; }
  // The control takes the host's whole client area.
  void FitToHost();

  HRESULT QueryInterface(REFIID iid, void** out);
  ULONG AddRef() { return AddRefCount(); }
  ULONG Release() { return ReleaseCount(); }

 private:
  class ClientSite;
  class InPlaceSite;
  class InPlaceFrame;
  class EventSink;

  ~BrowserSite() override;
  void Detach() noexcept override { Close(); }

  void OnPosRectChange(const RECT& rect);
  HRESULT OnEvent(DISPID id, DISPPARAMS* params);

  SiteEvents* events_;
  HWND host_ = nullptr;
  ComPtr<IOleObject> oleObject_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<IConnectionPoint> eventPoint_;
  DWORD eventCookie_ = 0;
  ClientSite* clientSite_;
  InPlaceSite* inPlaceSite_;
  InPlaceFrame* inPlaceFrame_;
  EventSink* eventSink_;
};

// Dispatch ids of the control's events and properties the client uses.
namespace dispid {
inline constexpr DISPID kBeforeNavigate2 = 250;
inline constexpr DISPID kNavigateComplete2 = 252;
inline constexpr DISPID kDocumentComplete = 259;
inline constexpr DISPID kNavigateError = 271;
inline constexpr DISPID kFileDownload = 270;
inline constexpr DISPID kNewWindow3 = 273;
inline constexpr DISPID kNavigate = 104;
inline constexpr DISPID kDocument = 203;
inline constexpr DISPID kWidth = 208;
inline constexpr DISPID kHeight = 209;
inline constexpr DISPID kSilent = 551;
}  // namespace dispid

}  // namespace web::win32
