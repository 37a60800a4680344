#include "web/win32/PageZoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Trace.h"

namespace web::win32 {

int ZoomPercent(double scale) {
  if (!(scale > 0)) return 100;
  return static_cast<int>(std::clamp(std::lround(scale * 100), 10L, 1000L));
}

HRESULT ApplyOpticalZoom(IWebBrowser2* browser, int percent) {
  if (!browser) return E_POINTER;
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_I4;
  in.lVal = percent;
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr = browser->ExecWB(kOpticalZoom, OLECMDEXECOPT_DONTPROMPTUSER, &in, &out);
  VariantClear(&out);
  return hr;
}

void PageZoom::DocumentComplete(IWebBrowser2* browser, double scale) { Apply(browser, ZoomPercent(scale)); }

void PageZoom::HostLaidOut(IWebBrowser2* browser, double scale) {
  const int percent = ZoomPercent(scale);
  if (percent_ == 0 || percent == percent_) return;
  Apply(browser, percent);
}

// A control that refuses the zoom still shows the page, at 96 DPI: traced once per engine (it
// would refuse every document alike), and the page goes on.
void PageZoom::Apply(IWebBrowser2* browser, int percent) {
  if (!browser) return;
  percent_ = percent;
  const HRESULT hr = ApplyOpticalZoom(browser, percent);
  if (FAILED(hr) && !traced_) {
    traced_ = true;
    trace::Event("browser-zoom-failed")
        .Int("percent", percent)
        .Int("hr", static_cast<std::int64_t>(static_cast<std::uint32_t>(hr)))
        .Write();
  }
}

}  // namespace web::win32
