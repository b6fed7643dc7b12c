/*
 * Keeps the one home folder of the process in a static string that HomeFolder fills from the
 * environment on first use when nothing set it. Each set normalizes the path, adds the final "/",
 * raises a generation counter so paths built from the old home can tell they are stale, and
 * creates the folder. The factory helpers then find the shipped files and copy into the home only
 * those it lacks.
 */
#include "config/home.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A function-local static is built on first call, so it exists whatever order the program's
// statics are initialized in.
std::string& Home() {
  static std::string home;
  return home;
}

// Starts at 1 and only grows, so a generation remembered before a set never equals the one after
// it.
unsigned generation = 1;

// An empty variable counts as unset, so MURMEL_HOME="" falls through to the next choice.
const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return (value && *value) ? value : nullptr;
}

}  // namespace

std::string ChooseHomeFolder(const std::string& commandLineHome) {
  if (!commandLineHome.empty()) return commandLineHome;
  if (const char* home = Env("MURMEL_HOME")) return home;
  if (const char* xdg = Env("XDG_CONFIG_HOME")) return std::string(xdg) + "/murmel";
  if (const char* home = Env("HOME")) return std::string(home) + "/.config/murmel";
  return "./murmel";
}

bool MakeFolders(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

void SetHomeFolder(const std::string& folder) {
  std::error_code ec;
  fs::path path = fs::absolute(folder, ec);
  // When absolute() fails the folder is kept as given; otherwise "a/./b/../c" run from "/w"
  // becomes "/w/a/c/".
  Home() = WithSlash(ec ? folder : path.lexically_normal().string());
  ++generation;
  MakeFolders(Home());
}

unsigned HomeFolderGeneration() { return generation; }

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

const std::string& HomeFolder() {
  // A read before any SetHomeFolder chooses as if no --home had been given.
  if (Home().empty()) SetHomeFolder(ChooseHomeFolder(""));
  return Home();
}

int InstallFactoryFiles(const std::string& factoryFolder) {
  std::error_code ec;
  int copied = 0;
  for (const auto& entry : fs::directory_iterator(factoryFolder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    fs::path target = fs::path(HomeFolder()) / entry.path().filename();
    // A file already in the home is never overwritten, so the user's edits survive; a failed copy
    // is not counted.
    if (fs::exists(target, ec)) continue;
    if (fs::copy_file(entry.path(), target, ec)) ++copied;
  }
  return copied;
}

std::string FactoryFolder(const std::string& programFolder) {
  std::error_code ec;
  fs::path installed = fs::path(programFolder) / ".." / "share" / "murmel";
  if (fs::is_directory(installed, ec)) return installed.lexically_normal().string();
  return MURMEL_SOURCE_DATA_DIR;
}
