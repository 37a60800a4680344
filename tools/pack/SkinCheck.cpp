/*
 * Checks a skin as the client would read it and collects what is wrong as a list of errors and
 * warnings. CheckSkin loads cg.txt into a Skin, runs the functions of kRules over that one object
 * in table order, then sorts the problems for output. The order matters: CheckStarts sets the flag
 * that tells whether the lists were read, and CheckPictures fills the picture cache that the size,
 * position and file rules look into. Files are reached through a SkinSource, so the rules do not
 * depend on where the skin is stored.
 */
#include "tools/pack/SkinCheck.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "base/FixedText.h"
#include "base/WebAddress.h"
#include "config/CSkinPackage.h"
#include "config/ShortcutName.h"
#include "config/SkinImage.h"
#include "sys/Signature.h"
#include "tools/pack/AddressRules.h"
#include "tools/pack/ConfigText.h"
#include "tools/pack/KnownKeys.h"
#include "tools/pack/SkinFiles.h"

namespace pack {
namespace {

// What every rule looks at: the skin folder, cg.txt with where each line stands, the package
// object that read it as the client does, and the pictures decoded so far.
struct Skin {
  // Borrowed from the caller of CheckSkin and set before a rule runs; the helpers below use it
  // without testing for null.
  SkinSource* source = nullptr;
  std::string cgPath;
  // The raw bytes of cg.txt, kept for the encoding rule and for building the line index.
  std::vector<std::uint8_t> cg;
  LineIndex lines;
  config::CSkinPackage package;
  bool configRead = false;  // ReadConfig succeeded: the lists are there
  // Keyed by file name. An empty value marks a picture that is missing or could not be decoded.
  // The mere presence of a name also means the skin uses that picture, which CheckDoublePictures
  // and CheckFiles rely on.
  std::map<std::string, std::optional<base::Bitmap>> pictures;
  config::PixelBudget pixels;  // the client's budget for the package's pictures
  // In the order the rules find them; InFileOrder sorts them once at the end.
  std::vector<Problem> problems;

  // The last field of a Problem tells a warning (true) from an error (false), which is what
  // HasErrors goes by.
  void Error(int line, const std::string& message) { problems.push_back({cgPath, line, message, false}); }
  void Warning(int line, const std::string& message) { problems.push_back({cgPath, line, message, true}); }
  void FileError(const std::string& file, const std::string& message) {
    problems.push_back({source->Shown(file), 0, message, false});
  }

  // Decodes a picture once; `line` 0 reports a missing file as the file's own problem.
  const std::optional<base::Bitmap>& Picture(const std::string& name, int line, const std::string& why) {
    // A failed picture is answered from here too, so it is reported once, with the line and reason
    // of the first call.
    if (const auto known = pictures.find(name); known != pictures.end()) return known->second;
    const std::optional<std::vector<std::uint8_t>> bytes = source->Read(name);
    // The entry is made before decoding, so a failure leaves an empty optional behind. The
    // reference handed out stays valid while later calls add pictures, because a std::map does not
    // move its elements.
    std::optional<base::Bitmap>& picture = pictures[name];
    if (!bytes) {
      if (line) Error(line, "missing picture " + name + " (" + why + ")");
      else FileError(name, "missing picture " + name + " (" + why + ")");
      return picture;
    }
    // Asked before decoding, since the decoder takes it as its limit; the picture is charged to
    // the budget only once it has been decoded.
    const std::uint64_t allowance = pixels.Allowance(name);
    picture = config::DecodePng(bytes->data(), bytes->size(), config::PixelFormatRule::PlatformBitmap, allowance);
    if (picture) {
      pixels.Charge(name, std::uint64_t(picture->Width()) * std::uint64_t(picture->Height()));
      return picture;
    }
    // The decoder gives no reason for a failure, so the header is read to tell two cases apart. A
    // picture within the limit for a single one but above what is left of the budget is reported
    // as exceeding the total; anything else counts as unreadable.
    const std::optional<config::PictureSize> size = config::PngHeaderSize(bytes->data(), bytes->size());
    if (size && size->Pixels() > allowance && size->Pixels() <= config::kMaxPicturePixels) {
      FileError(name, std::to_string(size->width) + "x" + std::to_string(size->height) + " (" + why +
                          ") takes the skin's pictures past " + std::to_string(config::kMaxPackagePixels) +
                          " pixels together, the most the client decodes from one package (" +
                          std::to_string(pixels.Used()) + " before it): the client fails to show it");
    } else {
      FileError(name, "unreadable PNG (" + why + ")");
    }
    return picture;
  }

  // The key's line, else its section's; for a numbered section the file lacks, the line of the
  // count that asks for it; else 1.
  int Line(const std::string& section, const std::string& key = "") const {
    // With linkCount=5 and no [link4], a problem of link4 is shown at the linkCount line. The name
    // is lowered first because callers also pass mixed case, such as "gamePic4".
    if (!lines.HasSection(section)) {
      if (const std::optional<NumberedSection> numbered = SplitSection(Lower(section)); numbered && numbered->number > 0) {
        const std::string countKey = CountKeyOf(numbered->kind);
        if (!countKey.empty()) return lines.Line("global", countKey);
      }
    }
    return lines.Line(section, key);
  }

  // A missing count is 0, and one above the maximum is cut to it. A negative count passes through
  // unchanged, which makes loops from 1 to the count run zero times.
  int Count(const char* key) const { return std::min(package.GetInt("global", key, 0), config::kMaxSectionCount); }
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// ---- the rules, in the order they run (their messages are sorted into file order afterwards)

void CheckEncoding(Skin& s) {
  // Works on the raw bytes, and reports at most one slip, at the line where it was found.
  if (const std::optional<EncodingSlip> slip = FindEncodingSlip(s.cg)) {
    s.Warning(slip->line, "cg.txt is not saved in code page 936 (GBK): " + slip->why +
                              "; the client shows its texts (the close question, the title, the tray tip) garbled");
  }
}

// Goes through the file three times: sections that are unknown or beyond their count, then unknown
// keys inside known sections, then numbered sections that a count asks for but the file lacks.
void CheckNames(Skin& s) {
  const KnownKeys known;
  // Taken without the upper limit that Count applies, as it serves only to recognise a linkCount
  // below 1.
  const int linkCount = s.package.GetInt("global", "linkCount", 0);
  for (const LineIndex::Section& section : s.lines.Sections()) {
    const std::optional<NumberedSection> numbered = SplitSection(section.name);
    if (!numbered || !known.Knows(*numbered)) {
      // The message shows the name as written in the file, while the search for a similar one uses
      // the index's own form of it. An empty answer means nothing is near enough to suggest.
      std::string message = "unknown section [" + section.written + "]: the client never reads it";
      if (const std::string near = known.NearestSection(section.name); !near.empty()) {
        message += " (did you mean [" + near + "]?)";
      }
      s.Warning(section.line, message);
      continue;
    }
    // [global] is not numbered by a count, so the comparison below does not apply to it.
    if (numbered->kind == "global") continue;
    const std::string countKey = CountKeyOf(numbered->kind);
    // With picCount=3, [gamePic4] has number 4 > 3 and is reported, while [gamePic3] is not.
    const int count = s.Count(countKey.c_str());
    // Without links the client does not start at all: that is said once, at linkCount.
    if (numbered->number > count && !(countKey == "linkCount" && linkCount < 1)) {
      s.Warning(section.line, "[" + section.written + "] is beyond " + countKey + "=" + std::to_string(count) +
                                  ": the client never reads it");
    }
  }
  for (const LineIndex::Entry& e : s.lines.Entries()) {
    const std::optional<NumberedSection> numbered = SplitSection(e.section);
    // Keys in an unknown section are passed over: the section itself was reported above, and one
    // message is enough.
    if (!numbered || !known.Knows(*numbered) || known.Find(numbered->kind, e.key)) continue;
    std::string message = "unknown key " + e.key + " in [" + e.sectionWritten + "]: the client never reads it";
    if (const std::string near = known.NearestKey(numbered->kind, e.key); !near.empty()) {
      message += " (did you mean " + near + "?)";
    }
    s.Warning(e.line, message);
  }
  // Sections within a count that the file lacks: the client reads defaults for them.
  for (const char* kind : {"link", "menu", "gamepic", "gamebutton"}) {
    const std::string countKey = CountKeyOf(kind);
    const int count = s.Count(countKey.c_str());
    for (int n = 1; n <= count; ++n) {
      const std::string name = std::string(kind) + std::to_string(n);
      // The index is asked with the lower-case kind and number, such as "gamepic2"; the message
      // uses the display name instead.
      if (s.lines.HasSection(name)) continue;
      s.Warning(s.Line("global", countKey), "there is no section [" + SectionDisplayName(kind, n) + "] though " +
                                                     countKey + "=" + std::to_string(count) +
                                                     ": the client makes it of default values");
    }
  }
}

// Looks at each known key by its kind, number or text, then at the section counts and the shortcut
// name. Unknown sections and keys are skipped here because CheckNames reports them.
void CheckValues(Skin& s) {
  const KnownKeys known;
  for (const LineIndex::Entry& e : s.lines.Entries()) {
    const std::optional<NumberedSection> numbered = SplitSection(e.section);
    if (!numbered || !known.Knows(*numbered)) continue;
    const config::KeyLookup* key = known.Find(numbered->kind, e.key);
    if (!key) continue;
    if (!key->IsText()) {
      // Number keys whose value is not a plain number: the client reads what atoi would.
      if (!IsPlainInteger(e.value)) {
        s.Warning(e.line, e.key + " = " + Quoted(e.value) + " is not a number: the client reads it as " +
                              std::to_string(base::ParseIntLikeAtoi(e.value)));
      }
    } else if (e.value.size() >= key->capacity) {
      // The capacity counts one byte more than the text that fits: with a capacity of 64, a value
      // of 63 bytes passes and one of 64 bytes is reported as cut to 63.
      s.Warning(e.line, e.key + " is " + std::to_string(e.value.size()) + " bytes and will be cut to " +
                            std::to_string(key->capacity - 1));
    }
  }
  // Section counts: the client reads at most kMaxSectionCount sections of a kind.
  for (const char* key : {"linkCount", "menuCount", "picCount", "gameButtonCount"}) {
    // Read directly and not through Count, which cuts the value to the maximum and would make the
    // test below false for any input.
    const int count = s.package.GetInt("global", key, 0);
    if (count > config::kMaxSectionCount) {
      s.Error(s.Line("global", key), std::string(key) + " " + std::to_string(count) + " is more than " +
                                               std::to_string(config::kMaxSectionCount) +
                                               ", the most sections the client reads");
    }
  }
  // A name the desktop cannot take as it stands.
  const std::string shortcutName = s.package.GetText("global", "shortcutName", config::kDefaultShortcutName);
  // Judged after the cut to capacity, because the cut can change how the name ends. A missing key
  // yields the default name here.
  if (!config::IsPlainShortcutName(base::CutToCapacity(shortcutName, config::capacity::kShortcutName))) {
    s.Warning(s.Line("global", "shortcutName"),
              "shortcutName " + Quoted(shortcutName) +
                  " is not one plain file name (empty, a leading dot, a trailing dot or blank, or one of \\ / : * ? \" < > |): "
                  "the client names the desktop shortcut \"" + config::kDefaultShortcutName + "\" instead");
  }
}

void CheckUpdateKey(Skin& s) {
  // The updater runs only builds signed for this key: a wrong one turns every update away.
  const std::string updateKey = s.package.GetText("global", "updateKey", "");
  // No key at all is left to CheckUpdateAndSiteSettings, which warns about it when a server is
  // set.
  if (updateKey.empty()) return;
  const int line = s.Line("global", "updateKey");
  const std::optional<std::string> key = sys::DecodeBase64(updateKey);
  // Tested before the general size check, so that a secret key pasted by mistake gets its own
  // message and not just the one about a wrong public key.
  if (key && key->size() == sys::kEd25519SecretKeyBytes) {
    s.Error(line, "updateKey holds a secret key (the file tamsel-pack keygen wrote, not its .pub): every copy of the "
                  "client would hand it out, and anyone could sign releases with it; make a new key pair and put "
                  "the .pub key here");
  } else if (!key || key->size() != sys::kEd25519PublicKeyBytes) {
    // Covers both text that does not decode as base64 and decoded bytes of any other length.
    s.Error(line, "updateKey is not a public key made by tamsel-pack keygen (base64 of 32 bytes): the client "
                  "would refuse every update");
  }
}

// The update server without a key: the client asks, and refuses every release it is offered.
// gameSiteDomain empty: only the hosts of the configured addresses are the operator's.
void CheckUpdateAndSiteSettings(Skin& s) {
  const std::string server = s.package.GetText("global", "server", "");
  // Concerns only an empty updateKey; one that is present but malformed is an error raised by
  // CheckUpdateKey.
  if (!server.empty() && s.package.GetText("global", "updateKey", "").empty()) {
    s.Warning(s.Line("global", "server"),
              "server " + Quoted(server) + " is set but updateKey is empty: the client asks the server for updates "
              "and refuses every release it offers (none verifies without the key), so it never updates itself");
  }
  if (s.package.GetText("global", "gameSiteDomain", "").empty()) {
    s.Warning(s.Line("global", "gameSiteDomain"),
              "gameSiteDomain is empty: only the hosts of urlplatform, firstUrl, the launcher's start address and the "
              "addresses the login and the platform hand over get window.external, and the game page is the one on "
              "the game address's host; a game server on another host cannot call the client");
  }
}

// The Windows page engine and the WebBrowser control's modes.
void CheckPageEngine(Skin& s) {
  const std::string engine = s.package.GetText("global", "pageEngine", "");
  // The comparison is exact, so a different case such as "WebView2" is an error. A missing key and
  // an empty one both pass.
  if (!engine.empty() && engine != "control" && engine != "webview2") {
    s.Error(s.Line("global", "pageEngine"),
            "pageEngine " + Quoted(engine) + " is not control or webview2 (the engine of the Windows client's pages; "
            "without the key, control)");
  }
  const std::string gpu = s.package.GetText("global", "controlGpuRendering", "0");
  // Compared as text after the number test: "2" is reported here, while "yes" is passed over
  // because it is no plain number.
  if (IsPlainInteger(gpu) && gpu != "0" && gpu != "1") {
    s.Warning(s.Line("global", "controlGpuRendering"),
              "controlGpuRendering = " + Quoted(gpu) + " is neither 0 nor 1 (off or on): the client reads it as on");
  }
}

void CheckStarts(Skin& s) {
  // Has to run before the rules that test configRead, since those return early, or skip their link
  // and button part, while it is false.
  s.configRead = static_cast<bool>(s.package.ReadConfig());
  if (s.configRead) return;
  const char* const outcome = ": the client would not start (it ends at once, without a message)";
  // The default doubles as a mark for absence: getting "\n" back can only mean that the key is not
  // there, which a default of "" or "0" could not tell from a written value.
  const bool absent = s.package.GetText("global", "linkCount", "\n") == "\n";  // no value holds a line end
  if (!absent) {
    s.Error(s.Line("global", "linkCount"), std::string("linkCount is below 1") + outcome);
    return;
  }
  // A mistyped linkCount is the likely cause: point at it.
  const KnownKeys known;
  for (const LineIndex::Entry& e : s.lines.Entries()) {
    // The first key that resembles linkCount takes the error and ends the rule, so a skin that
    // cannot start gets a single message about it.
    if (e.section == "global" && known.NearestKey("global", e.key) == "linkCount") {
      s.Error(e.line, "[global] has no linkCount (" + e.key + " is no key)" + outcome);
      return;
    }
  }
  s.Error(s.Line("global"), std::string("[global] has no linkCount") + outcome);
}

// Addresses the client opens, navigates to or asks, where it will refuse or cannot use them.
void CheckAddresses(Skin& s) {
  const config::SkinConfig& c = s.package.Config();
  // An empty fault means the address is usable. Keys of [global] are named alone in the message
  // ("firstUrl"), others with their section ("link2 url"). The outcome differs by caller because
  // the client fails differently for each address.
  auto check = [&](const std::string& section, const char* key, const std::string& url, const std::string& outcome) {
    if (const std::string fault = AddressFault(url); !fault.empty()) {
      const std::string name = section == "global" ? std::string(key) : section + " " + key;
      s.Warning(s.Line(section, key), name + " " + Quoted(url) + " " + fault + ": " + outcome);
    }
  };
  // Values of two characters or fewer are not examined, so an empty firstUrl gives no warning.
  if (c.firstUrl.size() > 2) {
    check("global", "firstUrl", c.firstUrl, "the game window opens on it and stays empty");
  }
  if (!c.urlplatform.empty()) {
    check("global", "urlplatform", c.urlplatform,
          "every platform query fails (no user name, server name, server list, logout or GM chat address)");
  }
  // The server, port and file addresses are judged together, and each fault names the key whose
  // line it belongs to.
  for (const UpdateAddressFault& fault : UpdateAddressFaults(c.server, c.port, c.versionUrl, c.exeUrl, c.linuxExeUrl)) {
    s.Warning(s.Line("global", fault.key), fault.message);
  }
  // The [global] addresses above are checked even when the configuration was not read; links and
  // buttons need the lists that only a successful read provides.
  if (!s.configRead) return;
  const auto& links = s.package.Links();
  for (const AddressWarning& warning : PlainHttpWarnings(c, links)) {
    s.Warning(s.Line(warning.section, warning.key), warning.message);
  }
  for (std::size_t i = 0; i < links.size(); ++i) {
    // Sections count from 1 and the list from 0: links[0] is [link1]. The same shift appears
    // wherever a rule walks one of the package's lists.
    const std::string section = "link" + std::to_string(i + 1);
    if (links[i].type == 1) check(section, "url", links[i].url, "the client will not open it");
    if (links[i].type == 4) {
      // Types 1 and 4 are tested separately because the same fault has different effects: a link
      // that does not open, or a page area that stays empty.
      check(section, "url", links[i].url,
            "the page area never loads it and the player waits on an empty login area for ever");
    }
  }
  const auto& buttons = s.package.GameButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Types 1 and 12 open their address when clicked.
    if (buttons[i].type == 1 || buttons[i].type == 12) {
      check("gamebutton" + std::to_string(i + 1), "url", buttons[i].url, "the client will not open it");
    }
  }
}

// Decodes the pictures the skin uses into s.pictures, where the following rules find them. It must
// run before those rules, which look pictures up without decoding them.
void CheckPictures(Skin& s) {
  s.Picture("main1.png", 0, "launcher background");
  s.Picture("style.png", 0, "sprite sheet");
  s.Picture("logo.png", 0, "game window logo");
  if (!s.configRead) return;
  const auto& links = s.package.Links();
  for (std::size_t i = 0; i < links.size(); ++i) {
    // Types 1 to 3 are the ones drawn as buttons with pictures of their own; other types need
    // none.
    if (links[i].type < 1 || links[i].type > 3) continue;
    const std::string section = "link" + std::to_string(i + 1);
    for (const char* look : {"_n", "_d", "_o"}) {
      // Link 2 asks for 2_n.png, 2_d.png and 2_o.png. A missing one is reported at the link's type
      // line, since the type is what makes the picture necessary.
      s.Picture(std::to_string(i + 1) + look + ".png", s.Line(section, "type"), section + " button");
    }
  }
}

// The three looks of a launcher button are drawn at the size of the normal one.
void CheckLookSizes(Skin& s) {
  if (!s.configRead) return;
  const auto& links = s.package.Links();
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (links[i].type < 1 || links[i].type > 3) continue;
    const std::string number = std::to_string(i + 1);
    // CheckPictures has already made this entry. If it is empty, the picture was reported there,
    // so the comparison is skipped without a second message.
    const std::optional<base::Bitmap>& normal = s.pictures[number + "_n.png"];
    if (!normal) continue;
    for (const char* look : {"_d", "_o"}) {
      const std::string name = number + look + ".png";
      const std::optional<base::Bitmap>& other = s.pictures[name];
      if (!other || (other->Width() == normal->Width() && other->Height() == normal->Height())) continue;
      // One smaller side is enough: for a normal look of 100x30, a look of 90x40 counts as smaller
      // and is described as leaving a black area, although its height is also cut off.
      const bool smaller = other->Width() < normal->Width() || other->Height() < normal->Height();
      s.Warning(s.Line("link" + number, "type"),
                name + " is " + Size(other->Width(), other->Height()) + " but " + number + "_n.png is " +
                    Size(normal->Width(), normal->Height()) + ": the button is as large as " + number + "_n.png, " +
                    (smaller ? "so this look leaves a black area" : "so this look is cut off"));
    }
  }
}

// Links and page areas are children of the launcher, which is as large as its background.
void CheckLinksOnBackground(Skin& s) {
  if (!s.configRead) return;
  // Without a decoded background there is nothing to measure against, and its absence has already
  // been reported.
  const std::optional<base::Bitmap>& background = s.pictures["main1.png"];
  if (!background) return;
  const auto& links = s.package.Links();
  for (std::size_t i = 0; i < links.size(); ++i) {
    const config::LinkItem& link = links[i];
    const std::string number = std::to_string(i + 1);
    // Held in 64 bits because position and size come from the skin, and their sum could overflow
    // an int. A page area keeps this configured size; a button takes that of its normal picture
    // instead.
    std::int64_t width = link.width, height = link.height;
    std::string what = "page area";
    if (link.type >= 1 && link.type <= 3) {
      const std::optional<base::Bitmap>& normal = s.pictures[number + "_n.png"];
      if (!normal) continue;
      width = normal->Width();
      height = normal->Height();
      what = "button";
    } else if (link.type != 4) {
      continue;
    }
    const std::int64_t left = link.x, top = link.y, right = left + width, bottom = top + height;
    // Right and bottom are exclusive edges. On a background 800 wide, a button at x=700 with width
    // 100 ends at 800 and fits; at x=750 it ends at 850 and lies partly outside; at x=800 it lies
    // wholly outside.
    const bool wholly = right <= 0 || bottom <= 0 || left >= background->Width() || top >= background->Height();
    // Also true for most areas that lie wholly outside, so the message asks for "wholly" first.
    const bool partly = left < 0 || top < 0 || right > background->Width() || bottom > background->Height();
    if (!wholly && !partly) continue;
    s.Warning(s.Line("link" + number, "x"),
              "link" + number + "'s " + what + " (" + std::to_string(left) + ", " + std::to_string(top) + ") - (" +
                  std::to_string(right) + ", " + std::to_string(bottom) + ") lies " + (wholly ? "wholly" : "partly") +
                  " outside main1.png (" + Size(background->Width(), background->Height()) + "): the launcher " +
                  (wholly ? "does not show it at all" : "shows only the part inside"));
  }
}

// Game pictures: references and frames inside the sprite sheet.
void CheckGamePictures(Skin& s) {
  if (!s.configRead) return;
  const auto& gamePictures = s.package.GamePictures();
  // The number of pictures actually read, against which the 1-based references of buttons and
  // edges are tested.
  const int picCount = static_cast<int>(gamePictures.size());
  std::set<int> buttonPictures;
  const auto& buttons = s.package.GameButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const std::string section = "gamebutton" + std::to_string(i + 1);
    if (buttons[i].image < 1 || buttons[i].image > picCount) {
      s.Error(s.Line(section, "image"), section + " image " + std::to_string(buttons[i].image) +
                                                  " is not a game picture (1.." + std::to_string(picCount) + ")");
    } else {
      // Remembers which pictures serve as buttons, because the frame check below demands three
      // frames of them whatever their own count says. References out of range are left out.
      buttonPictures.insert(buttons[i].image);
    }
  }
  const auto& edges = s.package.EdgeImages();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (edges[i] < 1 || edges[i] > picCount) {
      const std::string key = "edgeImage" + std::to_string(i + 1);
      s.Error(s.Line("global", key),
              key + " " + std::to_string(edges[i]) + " is not a game picture (1.." + std::to_string(picCount) + ")");
    }
  }
  // Needed only for the frames, so the references above are checked even when style.png is missing
  // or unreadable.
  const std::optional<base::Bitmap>& sheet = s.pictures["style.png"];
  if (!sheet) return;
  for (int n = 1; n <= picCount; ++n) {
    const config::GamePicture& p = gamePictures[static_cast<std::size_t>(n - 1)];
    // A picture not used by a button has its own count of frames, and a count of 0 or less is
    // taken as one frame.
    const int frames = buttonPictures.count(n) ? 3 : std::max(1, p.count);
    // In 64 bits: the values come from the skin and may be anything an int holds.
    const std::int64_t bottom =
        p.y + static_cast<std::int64_t>(frames - 1) * (static_cast<std::int64_t>(p.height) + p.interval) + p.height;
    // Frames lie below one another with the interval between them. For y=10, height 20, interval 2
    // and 3 frames, bottom is 10 + 2 * (20 + 2) + 20 = 74, so the sheet must be at least 74 pixels
    // high. Negative positions and empty sizes are refused as well.
    if (p.x < 0 || p.y < 0 || p.width <= 0 || p.height <= 0 ||
        static_cast<std::int64_t>(p.x) + p.width > sheet->Width() || bottom > sheet->Height()) {
      const std::string section = "gamePic" + std::to_string(n);
      s.Error(s.Line(section), section + ": " + std::to_string(frames) + " frame(s) of " +
                                         Size(p.width, p.height) + " at (" + std::to_string(p.x) + ", " +
                                         std::to_string(p.y) + ") reach outside style.png (" +
                                         Size(sheet->Width(), sheet->Height()) + ")");
    }
  }
}

// "name@2x.png" for a picture "name.png" the skin uses, or empty.
std::string OneTimesPictureOf(const std::string& name) {
  const std::string suffix = "@2x.png";
  if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return {};
  return name.substr(0, name.size() - suffix.size()) + ".png";
}

// A picture's @2x version, drawn at 150 % and more, must be exactly twice its size: the windows
// are laid out from the 1x picture.
void CheckDoublePictures(Skin& s) {
  if (!s.configRead) return;
  std::vector<Problem> ignored;  // the files rule reports the listing
  for (const std::string& name : s.source->Names(ignored)) {
    const std::string single = OneTimesPictureOf(name);
    // A doubled picture whose single one no earlier rule asked for is left alone here; CheckFiles
    // reports it as unused.
    if (single.empty() || !s.pictures.count(single)) continue;
    const std::optional<base::Bitmap> one = s.pictures[single];
    // Decoding goes through the shared cache, so the doubled picture also counts against the pixel
    // budget and becomes known to CheckFiles.
    const std::optional<base::Bitmap>& two = s.Picture(name, 0, "the @2x picture of " + single);
    if (!one || !two) continue;
    // Both sides must match exactly: 101x40 needs 202x80, and 200x80 is an error. The doubling is
    // done in 64 bits so that it cannot overflow.
    if (std::int64_t{two->Width()} != 2 * std::int64_t{one->Width()} ||
        std::int64_t{two->Height()} != 2 * std::int64_t{one->Height()}) {
      s.FileError(name, name + " is " + Size(two->Width(), two->Height()) + " but " + single + " is " +
                            Size(one->Width(), one->Height()) + ": an @2x picture must be exactly twice its 1x picture (" +
                            Size(2 * one->Width(), 2 * one->Height()) + ")");
    }
  }
}

// Files of the folder: what may not be packed, and what the client never reads.
void CheckFiles(Skin& s) {
  // Runs last, when the cache holds the names the other rules asked for. Problems met while
  // listing go straight into the result, even if the configuration was not read.
  for (const std::string& name : s.source->Names(s.problems)) {
    // Without the configuration read, which link pictures it names is unknown.
    if (name == "cg.txt" || s.pictures.count(name) || !s.configRead) continue;
    // A named picture's doubled twin (name@2x.png) is read with it on screens of 150 % and more.
    const std::size_t mark = name.rfind("@2x.");
    if (mark != std::string::npos && s.pictures.count(name.substr(0, mark) + name.substr(mark + 3))) continue;
    s.problems.push_back(
        {s.source->Shown(name), 0, "cg.txt never names this file: it is packed, but the client never reads it", true});
  }
}

// A rule returns nothing; it reports by adding to the Skin's problems. Plain function pointers let
// the table be a constant.
struct Rule {
  const char* id;
  void (*check)(Skin&);
};

// Every check of a skin, in the order they run: later rules use what earlier ones found (the
// configuration read, the pictures decoded). The ids name the rules in the tests' fixtures.
constexpr Rule kRules[] = {
    {"encoding", CheckEncoding},          {"starts", CheckStarts},
    {"names", CheckNames},                {"values", CheckValues},
    {"update-key", CheckUpdateKey},       {"addresses", CheckAddresses},
    {"pictures", CheckPictures},          {"look-sizes", CheckLookSizes},
    {"links-on-background", CheckLinksOnBackground}, {"game-pictures", CheckGamePictures},
    {"update-and-site", CheckUpdateAndSiteSettings}, {"page-engine", CheckPageEngine},
    {"double-pictures", CheckDoublePictures},       {"files", CheckFiles},
};

// cg.txt first, by line, then the other files by name, each in the order found.
std::vector<Problem> InFileOrder(std::vector<Problem> problems, const std::string& cgPath) {
  std::stable_sort(problems.begin(), problems.end(), [&](const Problem& a, const Problem& b) {
    const bool aConfig = a.file == cgPath, bConfig = b.file == cgPath;
    if (aConfig != bConfig) return aConfig;
    if (a.file != b.file) return a.file < b.file;
    return a.line < b.line;
  });
  return problems;
}

}  // namespace

// Follows the table, so a rule added to kRules appears here without further work.
std::vector<std::string> SkinRuleIds() {
  std::vector<std::string> ids;
  for (const Rule& rule : kRules) ids.push_back(rule.id);
  return ids;
}

namespace {

// A skin folder, as build packs it.
class FolderSource : public SkinSource {
 public:
  explicit FolderSource(std::string dir) : dir_(std::move(dir)) {}
  std::string Shown(const std::string& name) const override { return dir_ + "/" + name; }
  std::optional<std::vector<std::uint8_t>> Read(const std::string& name) override { return ReadWholeFile(Shown(name)); }
  std::vector<std::string> Names(std::vector<Problem>& problems) override {
    std::vector<std::string> names;
    // Drops the first 7 characters, the length of "config/", so names match those in the picture
    // cache. This relies on each member starting with that prefix; substr throws on a member
    // shorter than 7.
    for (const SkinFile& file : ListSkinFiles(dir_, problems)) names.push_back(file.member.substr(7));  // no "config/"
    return names;
  }

 private:
  std::string dir_;
};

}  // namespace

// The source lives on this stack frame, which is enough: the problems returned hold their own
// texts and no pointer to it.
std::vector<Problem> CheckSkin(const std::string& skinDir) {
  FolderSource source(skinDir);
  return CheckSkin(source);
}

std::vector<Problem> CheckSkin(SkinSource& source) {
  Skin s;
  s.source = &source;
  s.cgPath = source.Shown("cg.txt");
  std::optional<std::vector<std::uint8_t>> cg = source.Read("cg.txt");
  // Without a readable cg.txt no rule has anything to work on, so this single error is the whole
  // result.
  if (!cg || !s.package.LoadIniData(reinterpret_cast<const char*>(cg->data()), cg->size())) {
    s.problems.push_back({s.cgPath, 0, "unreadable configuration: the client would not start", false});
    return s.problems;
  }
  // Moved only after the package has loaded the bytes, and before the line index is built from
  // them.
  s.cg = std::move(*cg);
  s.lines = LineIndex(s.cg);
  for (const Rule& rule : kRules) rule.check(s);
  return InFileOrder(std::move(s.problems), s.cgPath);
}

bool HasErrors(const std::vector<Problem>& problems) {
  // Warnings alone do not count, and an empty list gives false.
  return std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return !p.warning; });
}

std::string FormatProblem(const Problem& p) {
  std::string text = p.file;
  if (p.line > 0) text += ":" + std::to_string(p.line);
  text += ": ";
  if (p.warning) text += "warning: ";
  return text + p.message;
}

}  // namespace pack
