// CPU used by the game window while nothing happens but the GM chat button's blinking, beside
// the same window not blinking. The game window of the client, on the native backend, with a
// packed skin: it settles, stays quiet for one stretch (the floor), then blinks for a stretch of
// the same length, and ends. Prints one JSON object.
//
//   bench_game_blink --package PACKED --address URL [--platform URL] [--settle S] [--seconds S]
//
// PACKED: a program image with the skin appended (tamsel-pack build SKIN PROGRAM -o PACKED).
// URL: the game page; --platform replaces the skin's urlplatform (the dev server's).
// The client process's CPU is getrusage(RUSAGE_SELF): every thread, the timer's included. The
// browser engine's own processes (children of this one, WebKit's web and network processes)
// are read from /proc and reported apart.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "session/RunState.h"
#include "web/EngineFactory.h"
#include "game/CGameDialog.h"
#include "game/TitleButtonRules.h"
#include "ui/App.h"

namespace {

struct Options {
  std::string package;
  std::string address;
  std::string platform;
  double settleSeconds = 10;
  double seconds = 60;
};

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct ProcStat {
  int ppid = 0;
  std::string name;
  double cpuSeconds = 0;
};

// The fields of /proc/PID/stat after the command name: state, ppid, ..., utime (14), stime (15).
bool ReadProcStat(int pid, ProcStat& out) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto open = text.find('(');
  const auto close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  out.name = text.substr(open + 1, close - open - 1);
  std::istringstream rest(text.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  if (fields.size() < 13) return false;  // fields[0] is the state (field 3)
  out.ppid = std::atoi(fields[1].c_str());
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  out.cpuSeconds = (std::strtod(fields[11].c_str(), nullptr) + std::strtod(fields[12].c_str(), nullptr)) / tick;
  return true;
}

// Every process below this one (the engine starts its processes through helpers), by pid.
std::map<int, ProcStat> Descendants() {
  std::map<int, ProcStat> all;
  if (DIR* dir = opendir("/proc")) {
    while (dirent* entry = readdir(dir)) {
      const int pid = std::atoi(entry->d_name);
      ProcStat stat;
      if (pid > 0 && ReadProcStat(pid, stat)) all[pid] = stat;
    }
    closedir(dir);
  }
  std::map<int, ProcStat> below;
  const int self = static_cast<int>(getpid());
  for (const auto& [pid, stat] : all) {
    for (int up = stat.ppid, hops = 0; up > 1 && hops < 16; ++hops) {
      if (up == self) {
        below[pid] = stat;
        break;
      }
      const auto it = all.find(up);
      if (it == all.end()) break;
      up = it->second.ppid;
    }
  }
  return below;
}

struct Sample {
  std::chrono::steady_clock::time_point when;
  double clientCpu = 0;
  std::map<int, ProcStat> children;
};

Sample TakeSample() { return {std::chrono::steady_clock::now(), ProcessCpuSeconds(), Descendants()}; }

// What the children used between two samples (a child that appeared in between counts from 0).
double ChildrenCpu(const Sample& from, const Sample& to) {
  double total = 0;
  for (const auto& [pid, stat] : to.children) {
    const auto before = from.children.find(pid);
    total += stat.cpuSeconds - (before == from.children.end() ? 0.0 : before->second.cpuSeconds);
  }
  return total;
}

std::string Stretch(const char* name, const Sample& from, const Sample& to) {
  const double wall = std::chrono::duration<double>(to.when - from.when).count();
  const double client = to.clientCpu - from.clientCpu;
  const double children = ChildrenCpu(from, to);
  char text[320];
  std::snprintf(text, sizeof text,
                "\"%s\": {\"wall_s\": %.3f, \"client_cpu_s\": %.4f, \"client_core_percent\": %.4f, "
                "\"engine_cpu_s\": %.4f, \"engine_core_percent\": %.4f}",
                name, wall, client, 100.0 * client / wall, children, 100.0 * children / wall);
  return text;
}

class BenchApp : public ui::CWinApp {
 public:
  explicit BenchApp(Options options) : options_(std::move(options)) {}

  bool InitInstance() override {
    auto package = std::make_unique<config::CSkinPackage>();
    if (!package->OpenPackageAt(options_.package) || !package->LoadIni("config/cg.txt") || !package->ReadConfig()) {
      std::fprintf(stderr, "bench: cannot read the skin packed in %s\n", options_.package.c_str());
      result_ = 2;
      return false;
    }
    if (!options_.platform.empty()) package->MutableConfig().urlplatform = options_.platform;

    session::RunState run(web::ClientEngine(), std::move(package));
    CGameDialog dialog(run);
    dialog.SetStartAddress(options_.address);
    SetMainWindow(&dialog);
    // The schedule runs on a thread that only sleeps, and hands each step to the UI thread.
    Sample start, quietEnd, blinkEnd;
    bool chatShown = false;
    bool blinking = false;
    // A window that could not be made ends the schedule early (no step may run after DoModal).
    std::mutex mutex;
    std::condition_variable wake;
    bool ended = false;
    std::thread clock([&] {
      // True when the whole wait passed.
      const auto sleep = [&](double s) {
        std::unique_lock<std::mutex> lock(mutex);
        return !wake.wait_for(lock, std::chrono::duration<double>(s), [&] { return ended; });
      };
      if (!sleep(options_.settleSeconds)) return;
      ui::PostToUiThread([&] { start = TakeSample(); });
      if (!sleep(options_.seconds)) return;
      ui::PostToUiThread([&] {
        quietEnd = TakeSample();
        dialog.StartChatBlink();
      });
      if (!sleep(options_.seconds)) return;
      ui::PostToUiThread([&] {
        blinkEnd = TakeSample();
        blinking = dialog.IsChatBlinking();
        const skin::CxSkinButton* chat = dialog.FindButton(game::buttontype::kGmChat);
        chatShown = chat && chat->IsWindowVisible();
        dialog.StopChatBlink();
        dialog.EndGameWindow();
      });
    });
    const int modal = dialog.DoModal();
    {
      std::lock_guard<std::mutex> lock(mutex);
      ended = true;
    }
    wake.notify_all();
    clock.join();
    SetMainWindow(nullptr);
    if (modal == -1 || !blinking || !chatShown) {
      std::fprintf(stderr, "bench: the game window %s\n",
                   modal == -1 ? "could not be made" : "did not blink its GM chat button");
      result_ = 1;
      return false;
    }
    std::string engine;
    for (const auto& [pid, stat] : blinkEnd.children) engine += (engine.empty() ? "\"" : ", \"") + stat.name + "\"";
    std::printf("{%s,\n %s,\n \"engine_processes\": [%s]}\n", Stretch("quiet", start, quietEnd).c_str(),
                Stretch("blinking", quietEnd, blinkEnd).c_str(), engine.c_str());
    std::fflush(stdout);
    return false;
  }

  int ExitInstance() override { return result_; }

 private:
  Options options_;
  int result_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--package") {
      options.package = value;
    } else if (name == "--address") {
      options.address = value;
    } else if (name == "--platform") {
      options.platform = value;
    } else if (name == "--settle") {
      options.settleSeconds = std::atof(value);
    } else if (name == "--seconds") {
      options.seconds = std::atof(value);
    } else {
      std::fprintf(stderr, "bench: unknown option %s\n", name.c_str());
      return 2;
    }
  }
  if (options.package.empty() || options.address.empty()) {
    std::fprintf(stderr, "usage: bench_game_blink --package PACKED --address URL [--platform URL] [--settle S] "
                         "[--seconds S]\n");
    return 2;
  }
  BenchApp app(std::move(options));
  return app.Main();
}
