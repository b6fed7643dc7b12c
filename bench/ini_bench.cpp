// Ini files of growing size: N sections and 8N sections, shaped like the
// networks table (a list section naming every network, then one section of
// a dozen keys per network). For each size it prints the time to parse the
// file (the first read after the file was replaced), the time to read every
// value of every section through the accessor, and the time to load the
// networks table from it; then the ratios of the 8N figures to the N ones.
// A reader that is linear in the size of the file gives ratios near 8.
//
//   ini_bench [N]      (default 20000: both sizes then lie past the
//                      processor caches, so the ratio shows the algorithm)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "config/atomic_file.h"
#include "config/home.h"
#include "config/ini_file.h"
#include "config/server_networks.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string NetworksTable(int sections) {
  std::string text = "[Nets]\n";
  for (int i = 1; i <= sections; ++i) text += "Net" + std::to_string(i) + "=Rete" + std::to_string(i) + "\n";
  text += "Count=" + std::to_string(sections) + "\n";
  for (int i = 1; i <= sections; ++i) {
    const std::string n = std::to_string(i);
    text += "\n[Rete" + n + "]\nNick1=Primo" + n + "\nNick2=Secondo" + n + "\nUser=utente\nRealName=Il mio nome\n"
            "EMail=nome@example.org\nInvisible=0\nWallOps=0\nServerMsg=0\nWebPage=http://www.example.org/\n"
            "CountServers=2\nServer1=Uno|irc1.rete" + n + ".example.org|6667\nServer2=Due|irc2.rete" + n +
            ".example.org|6669\nCountLinks=0\n";
  }
  return text;
}

struct Figures {
  double parse = 1e9, readAll = 1e9, networks = 1e9;
  std::size_t bytes = 0, values = 0;
};

// The best of a few runs: the machine is shared.
Figures Measure(int sections, int runs) {
  Figures f;
  const std::string text = NetworksTable(sections);
  f.bytes = text.size();
  const std::string path = HomeFolder() + "srv.dll";
  for (int run = 0; run < runs; ++run) {
    ReplaceFileAtomically(path, text);
    NoteIniFileChanged(path);
    TIniManager ini(ilApplication, "srv.dll");

    Clock::time_point start = Clock::now();
    const std::vector<std::string> names = ini.ReadSections();
    f.parse = std::min(f.parse, Seconds(start));

    start = Clock::now();
    std::size_t values = 0, length = 0;
    for (const std::string& section : names)
      for (const std::string& key : ini.ReadSectionKeys(section)) {
        length += ini.ReadString(section, key, "").size();
        ++values;
      }
    f.readAll = std::min(f.readAll, Seconds(start));
    f.values = values;
    if (length == 0) std::printf("(no values read)\n");

    // The networks table as the program loads it, parse included.
    ReplaceFileAtomically(path, text);
    NoteIniFileChanged(path);
    const TIniManager factory(ilApplication, "srvzero.dll");
    TServerNetworks networks;
    start = Clock::now();
    networks.Load(ini, factory);
    f.networks = std::min(f.networks, Seconds(start));
    if (networks.Networks().size() != static_cast<std::size_t>(sections)) std::printf("(networks missing)\n");
  }
  return f;
}

void Print(const char* label, int sections, const Figures& f) {
  std::printf("%-3s %6d sections  %5.2f MiB  %7zu values   parse %8.1f ms   read all %8.1f ms   networks table %8.1f ms\n",
              label, sections, f.bytes / 1048576.0, f.values, f.parse * 1e3, f.readAll * 1e3, f.networks * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  char folder[] = "/tmp/murmel-ini-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  SetHomeFolder(folder);
  // The two sizes take turns, run after run, so that whatever else the
  // machine does weighs on both alike; the best of each is kept.
  const int runs = 7;
  Figures small, large;
  for (int run = 0; run < runs; ++run) {
    const Figures s = Measure(n, 1), l = Measure(8 * n, 1);
    small = {std::min(small.parse, s.parse), std::min(small.readAll, s.readAll),
             std::min(small.networks, s.networks), s.bytes, s.values};
    large = {std::min(large.parse, l.parse), std::min(large.readAll, l.readAll),
             std::min(large.networks, l.networks), l.bytes, l.values};
  }
  Print("N", n, small);
  Print("8N", 8 * n, large);
  std::printf("ratio 8N/N: parse %.1f   read all %.1f   networks table %.1f   (size ratio %.1f; target at most 10)\n",
              large.parse / small.parse, large.readAll / small.readAll, large.networks / small.networks,
              static_cast<double>(large.bytes) / small.bytes);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
