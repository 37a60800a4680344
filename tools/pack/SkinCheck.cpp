#include "tools/pack/SkinCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "config/CSkinPackage.h"
#include "config/SkinImage.h"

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
      if (equals != std::string::npos) keys_[section + "\n" + Lower(Trim(t.substr(0, equals)))] = number;
    };
    for (std::uint8_t c : text) {
      if (c == '\n') flush(); else line += static_cast<char>(c);
    }
    if (!line.empty()) flush();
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
};

struct TextKey {
  const char* key;
  std::size_t capacity;
};

constexpr TextKey kGlobalTexts[] = {
    {"title", 128}, {"firstUrl", 128}, {"notityTitle", 64}, {"notifyCloseTitle", 64},
    {"clearFlashTitle", 64}, {"clearFlashMsg", 128}, {"versionUrl", 128}, {"exeUrl", 128},
    {"server", 64}, {"version", 64}, {"closeMsg", 64}, {"urlplatform", 255}, {"platform", 255},
    {"gkey", 255}, {"skey", 255}, {"sign", 255}, {"gameheader", 64}, {"gameSiteDomain", 128}};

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

  if (!package.ReadConfig()) {
    error(cgPath, lines.Line("global", "linkCount"), "linkCount is below 1: the client would not start");
    return problems;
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
      const int bottom = p.FrameTop(frames - 1) + p.height;
      if (p.x < 0 || p.y < 0 || p.width <= 0 || p.height <= 0 || p.x + p.width > sheet->Width() ||
          bottom > sheet->Height()) {
        const std::string section = "gamePic" + std::to_string(n);
        error(cgPath, lines.Line(section),
              section + ": " + std::to_string(frames) + " frame(s) of " + std::to_string(p.width) + "x" +
                  std::to_string(p.height) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                  ") reach outside style.png (" + std::to_string(sheet->Width()) + "x" +
                  std::to_string(sheet->Height()) + ")");
      }
    }
  }
  return problems;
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
