// tamsel-pack: the operator's packaging step.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/pack/PackCommands.h"
#include "tools/pack/ReleaseCommands.h"
#include "tools/pack/SkinPreview.h"

namespace {

int Usage() {
  std::cerr << "usage:\n"
               "  tamsel-pack build SKIN_DIR EXE -o OUT [--replace]\n"
               "  tamsel-pack check EXE\n"
               "  tamsel-pack preview SKIN_DIR_OR_EXE -o DIR [--screen WxH] [--work-area WxH] [--server-name TEXT]\n"
               "  tamsel-pack keygen SECRET_KEY_FILE\n"
               "  tamsel-pack sign SECRET_KEY_FILE VERSION_FILE EXE [--target win64|win32|linux-x86_64] [--valid-days N]"
               " [-o SIGNATURE_FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "build") {
    std::vector<std::string> positional;
    std::string out;
    bool replace = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "-o" && i + 1 < args.size()) {
        out = args[++i];
      } else if (args[i] == "--replace") {
        replace = true;
      } else {
        positional.push_back(args[i]);
      }
    }
    if (positional.size() != 2 || out.empty()) return Usage();
    return pack::BuildCommand(positional[0], positional[1], out, replace, std::cout, std::cerr);
  }
  if (args[0] == "check" && args.size() == 2) return pack::CheckCommand(args[1], std::cout, std::cerr);
  if (args[0] == "preview") return pack::PreviewCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
  if (args[0] == "keygen" && args.size() == 2) return pack::KeygenCommand(args[1], std::cout, std::cerr);
  if (args[0] == "sign" && args.size() >= 4) {
    pack::SignOptions options;
    for (std::size_t i = 4; i < args.size(); i += 2) {
      if (i + 1 == args.size()) return Usage();
      if (args[i] == "-o") {
        options.out = args[i + 1];
      } else if (args[i] == "--target") {
        options.statedTarget = args[i + 1];
      } else if (args[i] == "--valid-days") {
        const std::string& days = args[i + 1];
        if (days.empty() || days.size() > 4 || days.find_first_not_of("0123456789") != std::string::npos) return Usage();
        options.validDays = std::stoi(days);
      } else {
        return Usage();
      }
    }
    return pack::SignCommand(args[1], args[2], args[3], options, std::cout, std::cerr);
  }
  return Usage();
}
