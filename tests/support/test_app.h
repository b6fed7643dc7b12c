#pragma once
// Test scaffolding shared by every test program.
#include <optional>
#include <string>

// Makes sure a Qt application object exists for code that needs the event
// loop: a QCoreApplication, since the engine runs without a display. The
// window tests make their QApplication before any test runs, and this
// leaves it alone. Safe to call many times.
void EnsureQtApp();

// Frees the objects released with deleteLater (sockets' notifiers, platform
// timers). The program's own event loop does it when control comes back to
// it; a test or fuzzer that only pumps events by hand must ask, or they pile
// up for as long as it runs.
void ReleaseDeferredDeletes();

// A new empty folder under the temporary folder; the caller removes it.
std::string MakeTempFolder(const char* prefix);

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// A fresh, empty Murmel home in a temporary folder for the life of the object;
// settings are read from it.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& Path() const { return path_; }  // ends in "/"
  void WriteFile(const std::string& name, const std::string& content) const;
  std::string ReadFile(const std::string& name) const;

 private:
  std::string path_;
};

// The process's time zone for the life of the object (dates are shown in
// local time; a test that compares them names its zone).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};
