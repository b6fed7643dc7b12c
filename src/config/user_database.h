#pragma once
// The program's one user database: loaded from the Murmel home when the
// program starts, saved when the user list dialog closes and when the
// program ends, and answering the engine's questions about known users
// (it is the engine's TUserRules for as long as it exists).
#include <memory>
#include <string>

#include "config/irc_user.h"
#include "config/users_list.h"

// "Murmel.usr" in the Murmel home.
std::string UsersFilePath();

// The database, loaded from UsersFilePath() on first use.
TIRCUsersList& UsersList();
// Loads it anew from the current home (start-up, or after the home changed).
// Answers whether the file was read completely.
bool LoadUsersList();
// Saves it to the file it was loaded from; a failure is only reported here.
TUsersSaveResult SaveUsersList();

// Puts a database of the caller's in place of the program's, and makes it
// the engine's rules; tests use it. nullptr drops the database and leaves
// the engine knowing nobody until the next use loads one again.
void SetUsersList(std::unique_ptr<TIRCUsersList> list);
