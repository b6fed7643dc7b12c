#pragma once
// "Nome utente": the name of a person of the user database, new or renamed.
// The name must not be empty and no person may have it already, the person
// being renamed included, so a rename to the same name (even in another
// letter case) is refused like any other clash.
#include <string>

class TIRCUsersList;

enum class TNameStatus { Invalid, Exists, Correct };

class TNewUserForm {
 public:
  // Starts with `initial` in the field; `renaming` says that it is the name
  // of the person being renamed rather than a suggestion for a new one.
  TNewUserForm(const TIRCUsersList& users, std::string initial, bool renaming);

  std::string text;

  // What the status line says about `text`: "Nome non valido" (dark red),
  // "Nome già esistente" (light grey), "Nome corretto" (normal colour).
  // The name of the person being renamed is not called existing, though OK
  // refuses it; a suggested name that is taken is.
  TNameStatus Status() const;
  std::string StatusText() const;
  // Whether OK may close the dialog.
  bool MayAccept() const;

 private:
  const TIRCUsersList& users_;
  std::string original_;  // empty for a new person
};
