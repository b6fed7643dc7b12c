// The program's own files with something else in their place: a FIFO (which
// a plain open would wait on for ever), a folder, a file too big. Each
// reader answers at once and says what it found; the interface thread is
// never left waiting.
#include "config/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "config/ini_file.h"
#include "config/trusted_certificates.h"
#include "config/users_file.h"
#include "support/test_app.h"

namespace {

// Runs `read` and fails when it does not come back within two seconds; a
// reader stuck on the FIFO is then set free by a writer, so that the test
// ends either way.
void AnswersAtOnce(const std::string& fifo, const std::function<void()>& read) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "the reader waits on the FIFO";
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  done.wait();
}

}  // namespace

TEST(RegularFile, OnlyRegularFilesAreReadAndNothingWaits) {
  const std::string folder = MakeTempFolder("murmel-regular");
  const std::string fifo = folder + "/fifo", text = folder + "/testo", big = folder + "/grande";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    std::FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("[Server]\nNick=anna\n", f);
    std::fclose(f);
    f = std::fopen(big.c_str(), "wb");
    const std::string block(4096, 'x');
    for (int i = 0; i < 10; ++i) std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
  }
  const struct {
    std::string path;
    TFileReadStatus status;
  } cases[] = {
      {text, TFileReadStatus::Read},          {fifo, TFileReadStatus::NotRegular},
      {folder, TFileReadStatus::NotRegular},  {big, TFileReadStatus::TooLarge},
      {folder + "/manca", TFileReadStatus::Missing}, {text + "/dentro", TFileReadStatus::Missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    AnswersAtOnce(fifo, [&] {
      const TFileBytes read = ReadRegularFile(c.path, 16384);
      EXPECT_EQ(read.status, c.status);
      if (c.status == TFileReadStatus::Read) {
        EXPECT_EQ(read.bytes, "[Server]\nNick=anna\n");
      }
    });
  }

  // The settings, the trusted certificates and the user database, each a
  // FIFO: empty settings, a damaged list, an unreadable database.
  AnswersAtOnce(fifo, [&] {
    TIniManager ini(ilAbsolute, fifo);
    EXPECT_EQ(ini.ReadString("Server", "Nick", "nessuno"), "nessuno");
  });
  AnswersAtOnce(fifo, [&] { EXPECT_TRUE(TTrustedCertificates(fifo).Damaged()); });
  AnswersAtOnce(fifo, [&] { EXPECT_EQ(ReadUsersFile(fifo).problem, TUsersFileProblem::Unreadable); });
  std::filesystem::remove_all(folder);
}
