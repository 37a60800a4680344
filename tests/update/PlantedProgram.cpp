// Stands in for a program another user planted in the player's start folder under a system
// program's name (ping.exe): it leaves a mark in the current folder and never returns, as a
// hostile one would, so an update script that ran it would never complete.
#include <chrono>
#include <fstream>
#include <thread>

int main() {
  std::ofstream("planted-program.ran") << "ran\n";
  std::this_thread::sleep_for(std::chrono::minutes(10));
  return 0;
}
