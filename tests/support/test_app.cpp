/*
 * Test setup helpers: a Qt core application made on demand, temporary folders, and objects that
 * set the home folder or the TZ variable for their lifetime and undo it in the destructor.
 * TempHome and WriteFile call RecreateGlobalData so settings read from the new files take effect
 * at once.
 */
#include "support/test_app.h"

#include <QCoreApplication>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/global_data.h"
#include "config/home.h"
#include "config/ini_file.h"

void EnsureQtApp() {
  if (QCoreApplication::instance()) return;
  // Static, because QCoreApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "murmel-tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);  // lives until the test program ends
}

void ReleaseDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

std::string MakeTempFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp fills in the XXXXXX in place, which is why the pattern is a writable string, and
  // creates the folder under that unique name.
  return ::mkdtemp(pattern.data());
}

TempHome::TempHome() {
  path_ = MakeTempFolder("murmel-home") + "/";
  SetHomeFolder(path_);
  RecreateGlobalData();
}

TempHome::~TempHome() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing in a destructor.
  std::filesystem::remove_all(path_, ec);
}

void TempHome::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream(path_ + name, std::ios::binary) << content;
  NoteIniFileChanged(path_ + name);
  RecreateGlobalData();  // message colours are loaded when the settings object is made
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string TempHome::ReadFile(const std::string& name) const { return ReadWholeFile(path_ + name); }

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  // An unset TZ leaves old_ empty, so the destructor unsets it rather than setting it to an empty
  // string; tzset makes the C library read TZ again.
  if (const char* old = std::getenv("TZ")) old_ = old;
  ::setenv("TZ", zone, 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (old_) ::setenv("TZ", old_->c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}
