// Arbitrary bytes as the user's table of networks (srv.dll): it loads
// without a crash or a hang whatever its counts say, and once saved it
// reads back to a table of the same shape, so a save never loses a network,
// a server or a link that a load kept. (Texts may read back differently: a
// file is decoded as UTF-8 when all of it is valid UTF-8, and the saved
// file may be where before it was not.)

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/ini_file.h"
#include "config/server_networks.h"
#include "fuzz_check.h"
#include "fuzz_files.h"

namespace {

// Networks, and per network its servers, links and quick-bar marks.
std::vector<std::size_t> Shape(const TServerNetworks& table) {
  std::vector<std::size_t> shape{table.Networks().size()};
  for (const TNetInfo& net : table.Networks()) {
    shape.push_back(net.servers.size());
    shape.push_back(net.links.size());
    for (const TLinkInfo& link : net.links) shape.push_back(link.onQuickBar);
  }
  return shape;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TIniManager saved(ilApplication, "srv.dll");
  TIniManager factory(ilApplication, "srvzero.dll");
  const std::string path = saved.IniCompletePath();
  ReplaceFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  TServerNetworks table;
  table.Load(saved, factory);
  for (int i = 0; i < table.ServerCount(); ++i) FUZZ_CHECK(!table.ServerString(i).empty());
  for (const TNetInfo& net : table.Networks()) FUZZ_CHECK(!net.name.empty());

  if (!table.Save(saved)) return 0;
  TServerNetworks again;
  again.Load(saved, factory);
  FUZZ_CHECK(Shape(again) == Shape(table));
  return 0;
}
