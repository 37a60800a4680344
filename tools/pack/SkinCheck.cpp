#include "tools/pack/SkinCheck.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "base/FixedText.h"
#include "config/CSkinPackage.h"
#include "config/SkinImage.h"
#include "sys/Http.h"
#include "sys/Signature.h"
#include "tools/pack/SkinFiles.h"

namespace pack {
namespace {

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Where each section and key stands in cg.txt, so problems can point at their line.
class LineIndex {
 public:
  explicit LineIndex(const std::vector<std::uint8_t>& text) {
    std::string section;
    int number = 0;
    std::string line;
    auto flush = [&] {
      ++number;
      const std::string t = Trim(line);
      line.clear();
      if (t.empty() || t[0] == ';' || t[0] == '#') return;
      if (t[0] == '[') {
        section = Lower(Trim(t.substr(1, t.find(']') == std::string::npos ? std::string::npos : t.find(']') - 1)));
        sections_.emplace(section, number);
        return;
      }
      const auto equals = t.find('=');
      if (equals != std::string::npos) {
        const std::string key = Trim(t.substr(0, equals));
        keys_[section + "\n" + Lower(key)] = number;
        entries_.push_back({section, key, Trim(t.substr(equals + 1)), number});
      }
    };
    for (std::uint8_t c : text) {
      if (c == '\n') flush(); else line += static_cast<char>(c);
    }
    if (!line.empty()) flush();
  }

  struct Entry {
    std::string section;  // lower case
    std::string key;      // as written
    std::string value;
    int line;
  };
  // Every key = value line in file order, the ones a later occurrence overrides left out.
  std::vector<Entry> Entries() const {
    std::vector<Entry> last;
    for (const Entry& e : entries_) {
      if (keys_.at(e.section + "\n" + Lower(e.key)) == e.line) last.push_back(e);
    }
    return last;
  }

  // The key's line, else its section's, else 1.
  int Line(const std::string& section, const std::string& key = "") const {
    const auto k = keys_.find(Lower(section) + "\n" + Lower(key));
    if (!key.empty() && k != keys_.end()) return k->second;
    const auto s = sections_.find(Lower(section));
    return s != sections_.end() ? s->second : 1;
  }

 private:
  std::map<std::string, int> keys_;
  std::map<std::string, int> sections_;
  std::vector<Entry> entries_;
};

// The integer keys of each kind of section (lower case), for the number check.
bool IsNumberKey(const std::string& section, const std::string& key) {
  static const std::set<std::string> kGlobal = {
      "linkcount", "left", "right", "top", "bottom", "topleftimage", "toprightimage",
      "bottomleftimage", "bottomright", "topimage", "leftimage", "htmlheadheight", "mingamewidth", "mingameheight",
      "edgeimage1", "edgeimage2", "edgeimage3", "edgeimage4", "edgeimage5", "edgeimage6", "edgeimage7", "edgeimage8",
      "titlecolor", "logincentercolor", "port", "menucount", "logx", "logy", "titlex", "titley", "titlewidth",
      "titleheight", "piccount", "gamebuttoncount"};
  static const std::map<std::string, std::set<std::string>> kNumbered = {
      {"link", {"x", "y", "width", "height", "type"}},
      {"menu", {"type", "shortcut"}},
      {"gamepic", {"x", "y", "width", "height", "interval", "count"}},
      {"gamebutton", {"x", "y", "type", "image", "shortcut", "color"}}};
  const std::string k = Lower(key);
  if (section == "global") return kGlobal.count(k) != 0;
  const std::size_t digits = section.find_first_of("0123456789");
  if (digits == std::string::npos || section.find_first_not_of("0123456789", digits) != std::string::npos) return false;
  const auto kind = kNumbered.find(section.substr(0, digits));
  return kind != kNumbered.end() && kind->second.count(k) != 0;
}

// What the client reads as written: an optional sign and decimal digits, within int.
bool IsPlainInteger(const std::string& value) {
  const std::size_t start = !value.empty() && (value[0] == '+' || value[0] == '-') ? 1 : 0;
  if (start == value.size() || value.find_first_not_of("0123456789", start) != std::string::npos) return false;
  const std::size_t significant = value.find_first_not_of('0', start);
  if (significant == std::string::npos) return true;  // zero
  if (value.size() - significant > 10) return false;
  long long number = std::stoll(value.substr(significant));
  if (value[0] == '-') number = -number;
  return number >= INT_MIN && number <= INT_MAX;
}

// The link or button address the client opens when it is clicked, if it would refuse it.
bool OpensNothing(const std::string& url) {
  return !sys::IsHttpUrl(url) || url.find_first_of(" \t\r\n") != std::string::npos;
}

struct TextKey {
  const char* key;
  std::size_t capacity;
};

constexpr TextKey kGlobalTexts[] = {
    {"title", 128}, {"firstUrl", 128}, {"notityTitle", 64}, {"notifyCloseTitle", 64},
    {"clearFlashTitle", 64}, {"clearFlashMsg", 128}, {"versionUrl", 128}, {"exeUrl", 128},
    {"server", 64}, {"version", 64}, {"closeMsg", 64}, {"urlplatform", 255}, {"platform", 255},
    {"gkey", 255}, {"skey", 255}, {"sign", 255}, {"gameheader", 64}, {"gameSiteDomain", 128},
    {"updateKey", 128}};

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

std::vector<Problem> CheckSkin(const std::string& skinDir) {
  std::vector<Problem> problems;
  const std::string cgPath = skinDir + "/cg.txt";
  auto error = [&](const std::string& file, int line, const std::string& message) {
    problems.push_back({file, line, message, false});
  };
  auto warning = [&](int line, const std::string& message) { problems.push_back({cgPath, line, message, true}); };

  const std::optional<std::vector<std::uint8_t>> cg = ReadFile(cgPath);
  config::CSkinPackage package;
  if (!cg || !package.LoadIniData(reinterpret_cast<const char*>(cg->data()), cg->size())) {
    error(cgPath, 0, "unreadable configuration");
    return problems;
  }
  const LineIndex lines(*cg);

  auto warnIfCut = [&](const std::string& section, const char* key, std::size_t capacity) {
    const std::string value = package.GetText(section.c_str(), key, "");
    if (value.size() >= capacity) {
      warning(lines.Line(section, key), std::string(key) + " is " + std::to_string(value.size()) +
                                            " bytes and will be cut to " + std::to_string(capacity - 1));
    }
  };
  for (const TextKey& t : kGlobalTexts) warnIfCut("global", t.key, t.capacity);
  // The updater runs only builds signed for this key: a wrong one turns every update away.
  const std::string updateKey = package.GetText("global", "updateKey", "");
  if (!updateKey.empty()) {
    const std::optional<std::string> key = sys::DecodeBase64(updateKey);
    if (!key || key->size() != sys::kEd25519PublicKeyBytes) {
      error(cgPath, lines.Line("global", "updateKey"),
            "updateKey is not a public key made by tamsel-pack keygen (base64 of 32 bytes)");
    }
  }

  // Number keys whose value is not a plain number: the client reads what atoi would.
  for (const LineIndex::Entry& e : lines.Entries()) {
    if (!IsNumberKey(e.section, e.key) || IsPlainInteger(e.value)) continue;
    warning(e.line, e.key + " = \"" + e.value + "\" is not a number: the client reads it as " +
                        std::to_string(base::ParseIntLikeAtoi(e.value)));
  }
  // Section counts: the client reads at most kMaxSectionCount sections of a kind.
  for (const char* key : {"linkCount", "menuCount", "picCount", "gameButtonCount"}) {
    const int count = package.GetInt("global", key, 0);
    if (count > config::kMaxSectionCount) {
      error(cgPath, lines.Line("global", key),
            std::string(key) + " " + std::to_string(count) + " is more than " +
                std::to_string(config::kMaxSectionCount) + ", the most sections the client reads");
    }
  }

  if (!package.ReadConfig()) {
    error(cgPath, lines.Line("global", "linkCount"), "linkCount is below 1: the client would not start");
    return InFileOrder(std::move(problems), cgPath);
  }

  // Pictures the client reads.
  std::map<std::string, std::optional<base::Bitmap>> pictures;
  auto needPicture = [&](const std::string& name, int line, const std::string& why) {
    const std::string path = skinDir + "/" + name;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path);
    if (!bytes) {
      error(line ? cgPath : path, line, "missing picture " + name + " (" + why + ")");
      pictures[name] = std::nullopt;
      return;
    }
    std::optional<base::Bitmap> bitmap = config::DecodePng(bytes->data(), bytes->size());
    if (!bitmap) error(path, 0, "unreadable PNG (" + why + ")");
    pictures[name] = std::move(bitmap);
  };
  needPicture("main1.png", 0, "launcher background");
  needPicture("style.png", 0, "sprite sheet");
  needPicture("logo.png", 0, "game window logo");
  const auto& links = package.Links();
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::string section = "link" + std::to_string(i + 1);
    warnIfCut(section, "url", 256);
    if (links[i].type == 1 && OpensNothing(links[i].url)) {
      warning(lines.Line(section, "url"), section + " url \"" + links[i].url +
                                              "\" is not an http:// or https:// address without blanks: the client "
                                              "will not open it");
    }
    if (links[i].type < 1 || links[i].type > 3) continue;
    for (const char* look : {"_n", "_d", "_o"}) {
      needPicture(std::to_string(i + 1) + look + ".png", lines.Line(section, "type"), section + " button");
    }
  }
  for (std::size_t i = 0; i < package.Menus().size(); ++i) warnIfCut("menu" + std::to_string(i + 1), "title", 32);

  // Game pictures: references and frames inside the sprite sheet.
  const auto& gamePictures = package.GamePictures();
  const int picCount = static_cast<int>(gamePictures.size());
  std::set<int> buttonPictures;
  const auto& buttons = package.GameButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const std::string section = "gamebutton" + std::to_string(i + 1);
    for (auto [key, capacity] : {std::pair<const char*, std::size_t>{"title", 32}, {"tips", 32}, {"url", 256}}) {
      warnIfCut(section, key, capacity);
    }
    // Types 1 and 12 open their address when clicked.
    if ((buttons[i].type == 1 || buttons[i].type == 12) && OpensNothing(buttons[i].url)) {
      warning(lines.Line(section, "url"), section + " url \"" + buttons[i].url +
                                              "\" is not an http:// or https:// address without blanks: the client "
                                              "will not open it");
    }
    if (buttons[i].image < 1 || buttons[i].image > picCount) {
      error(cgPath, lines.Line(section, "image"),
            section + " image " + std::to_string(buttons[i].image) + " is not a game picture (1.." +
                std::to_string(picCount) + ")");
    } else {
      buttonPictures.insert(buttons[i].image);
    }
  }
  const auto& edges = package.EdgeImages();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (edges[i] < 1 || edges[i] > picCount) {
      const std::string key = "edgeImage" + std::to_string(i + 1);
      error(cgPath, lines.Line("global", key),
            key + " " + std::to_string(edges[i]) + " is not a game picture (1.." + std::to_string(picCount) + ")");
    }
  }
  const std::optional<base::Bitmap>& sheet = pictures["style.png"];
  if (sheet) {
    for (int n = 1; n <= picCount; ++n) {
      const config::GamePicture& p = gamePictures[static_cast<std::size_t>(n - 1)];
      const int frames = buttonPictures.count(n) ? 3 : std::max(1, p.count);
      // In 64 bits: the values come from the skin and may be anything an int holds.
      const std::int64_t bottom =
          p.y + static_cast<std::int64_t>(frames - 1) * (static_cast<std::int64_t>(p.height) + p.interval) + p.height;
      if (p.x < 0 || p.y < 0 || p.width <= 0 || p.height <= 0 ||
          static_cast<std::int64_t>(p.x) + p.width > sheet->Width() || bottom > sheet->Height()) {
        const std::string section = "gamePic" + std::to_string(n);
        error(cgPath, lines.Line(section),
              section + ": " + std::to_string(frames) + " frame(s) of " + std::to_string(p.width) + "x" +
                  std::to_string(p.height) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                  ") reach outside style.png (" + std::to_string(sheet->Width()) + "x" +
                  std::to_string(sheet->Height()) + ")");
      }
    }
  }

  // Files of the folder: what may not be packed, and what the client never reads.
  for (const SkinFile& file : ListSkinFiles(skinDir, problems)) {
    const std::string name = file.member.substr(7);  // without "config/"
    if (name == "cg.txt" || pictures.count(name)) continue;
    problems.push_back({file.path.string(), 0, "cg.txt never names this file: it is packed, but the client never reads it", true});
  }

  return InFileOrder(std::move(problems), cgPath);
}

bool HasErrors(const std::vector<Problem>& problems) {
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
