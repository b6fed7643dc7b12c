#include "config/user_database.h"

#include "config/home.h"

namespace {

// The engine keeps a plain pointer to the rules it asks, so the database
// takes itself out of that place before it goes.
struct TInstalledList {
  std::unique_ptr<TIRCUsersList> list;

  void Replace(std::unique_ptr<TIRCUsersList> next) {
    SetUserRules(next.get());
    list = std::move(next);
  }
  ~TInstalledList() {
    if (list) SetUserRules(nullptr);
  }
};

TInstalledList& Installed() {
  static TInstalledList installed;
  return installed;
}

}  // namespace

std::string UsersFilePath() { return HomeFolder() + "Murmel.usr"; }

TIRCUsersList& UsersList() {
  if (!Installed().list) LoadUsersList();
  return *Installed().list;
}

bool LoadUsersList() {
  auto list = std::make_unique<TIRCUsersList>();
  const bool complete = list->Load(UsersFilePath());
  Installed().Replace(std::move(list));
  return complete;
}

TUsersSaveResult SaveUsersList() { return UsersList().Save(); }

void SetUsersList(std::unique_ptr<TIRCUsersList> list) { Installed().Replace(std::move(list)); }
