// A save killed at any moment (kill -9, a power cut as far as this process
// can tell) leaves the old file or the new one, each whole. A child process
// saves two versions in turn, as fast as it can, and is killed after a
// random short while, again and again; after each kill the file must be
// byte for byte one of the two versions.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "config/ini_file.h"
#include "config/server_networks.h"
#include "config/users_list.h"
#include "support/test_app.h"

namespace {

// Big enough that a save takes a while, with letters that make the files
// UTF-8 behind the mark and letters that keep them Windows-1252.
std::string Filler(const std::string& letter, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += letter;
  return text;
}

struct Saver {
  const char* label;
  const char* file;
  // Saves version 0 or 1 of the file.
  std::function<void(int version)> save;
};

class KilledSaveTest : public ::testing::Test {
 protected:
  TempHome home;
};

TEST_F(KilledSaveTest, TheFileIsAlwaysTheOldOrTheNewOneWhole) {
  const std::string values[2] = {Filler("perch\xC3\xA9 ", 40000), Filler("\xCE\xA9mega ", 40000)};
  const Saver savers[] = {
      {"ini file write", "prefs.ini",
       [&](int v) {
         TIniManager ini(ilApplication, "prefs.ini");
         ini.WriteString("Prefs", "AwayMsg", values[v]);
       }},
      {"ini file key amid other sections", "colfonts.ini",
       [&](int v) {
         TIniManager ini(ilApplication, "colfonts.ini");
         ini.WriteString("Window Fonts", "Font0", values[v]);
       }},
      {"networks table", "srv.dll",
       [&](int v) {
         TServerNetworks table;
         TNetInfo net;
         net.name = "Rete";
         net.parameters.realName = values[v];
         net.servers.push_back({"Uno", "irc.example.org", "6667"});
         table.Networks().push_back(net);
         table.Save(TIniManager(ilApplication, "srv.dll"));
       }},
      {"user database", "Murmel.usr",
       [&](int v) {
         TIRCUsersList list;
         list.Load(home.Path() + "Murmel.usr");
         while (list.Count() > 0) list.RemoveAt(0);
         TIRCUser& u = list.Add(nullptr);
         u.SetName("Persona");
         u.Description = values[v];
         u.Masks = {"\xCF\x89mega!*@*"};
         list.Save();
       }},
  };
  home.WriteFile("colfonts.ini", "[Window Colors]\r\nColor0=255\r\n\r\n[Window Fonts]\r\nFont1=Arial,9\r\n\r\n"
                                 "[Message Colors]\r\nColor2=4\r\n");
  std::mt19937 random(24);
  for (const Saver& s : savers) {
    SCOPED_TRACE(s.label);
    // The two versions as they are on the disk.
    std::string versions[2];
    const auto start = std::chrono::steady_clock::now();
    for (int v : {1, 0}) {
      s.save(v);
      versions[v] = home.ReadFile(s.file);
    }
    // The kills fall anywhere within a few saves (mostly the wait for the
    // disk), however fast this machine's disk is.
    const auto pair = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const unsigned span = static_cast<unsigned>(std::max<long long>(2000, 3 * pair.count()));
    ASSERT_NE(versions[0], versions[1]);
    int whole[2] = {0, 0};
    for (int round = 0; round < 30; ++round) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (int i = 0;; ++i) s.save(i % 2);
      }
      ::usleep(random() % span);
      ::kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status));
      const std::string now = home.ReadFile(s.file);
      const bool oldOrNew = now == versions[0] || now == versions[1];
      ASSERT_TRUE(oldOrNew) << "round " << round << ": " << now.size() << " bytes, neither version";
      ++whole[now == versions[1]];
    }
    // The kills fell on both sides of a save.
    EXPECT_GT(whole[0], 0);
    EXPECT_GT(whole[1], 0);
    // A temporary file of a killed save may stay behind; it is never the file.
    for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
      if (entry.path().filename().string().rfind(std::string(s.file) + ".", 0) == 0)
        std::filesystem::remove(entry.path());
  }
}

}  // namespace
