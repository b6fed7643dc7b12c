#pragma once
// The program's settings: one accessor per ini file and a typed read and
// write for every setting of settings.h. Reads go to the file each time (the
// file is parsed again only when it changed), writes go to the file at once.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "config/ini_file.h"
#include "config/server_networks.h"
#include "config/settings.h"

// A window font as stored: "name,size".
struct TFontSpec {
  std::string name;
  int size = 9;
  bool operator==(const TFontSpec&) const = default;
};

// The network, server and ident the program connects to by default.
struct TServerDefaults {
  std::string net;
  std::string name;
  std::string address;
  std::string port;
  std::string userName;
};

// What a connection logs in with (SASL): the account, its password, and
// whether the network takes only logged-in users.
struct TSaslLogin {
  std::string account;
  std::string password;
  bool required = false;
  bool operator==(const TSaslLogin&) const = default;
};

class TGlobalData {
 public:
  TGlobalData();

  TIniManager IniPrefs{ilApplication, "prefs.ini"};
  TIniManager IniColors{ilApplication, "colfonts.ini"};
  TIniManager Servers0{ilApplication, "srvzero.dll"};
  TIniManager IniWeb{ilApplication, "Orb.dll"};
  // The user's table of networks; until it was saved once, the factory
  // table of srvzero.dll stands in for it.
  TIniManager IniSrv{ilApplication, "srv.dll"};

  bool Read(const BoolSetting& s) const;
  int Read(const IntSetting& s) const;
  std::string Read(const StringSetting& s) const;
  void Write(const BoolSetting& s, bool value);
  void Write(const IntSetting& s, int value);
  void Write(const StringSetting& s, const std::string& value);

  // Empty stored value: no quit message. Absent: the portal address.
  std::string FastQuitMsg() const;
  void WriteFastQuitMsg(const std::string& value);

  // Folders, always ending in "/".
  std::string LogPath() const;
  void WriteLogPath(const std::string& value);
  std::string RecvPath() const;
  void WriteRecvPath(const std::string& value);
  // Kept for the preferences dialog only; there are no drive letters here.
  char LogDrive() const;
  void WriteLogDrive(char drive);

  // Background colour (0xRRGGBB) of window kind 0..6.
  std::uint32_t WindowColor(int kind) const;
  void WriteWindowColor(int kind, std::uint32_t rgb);
  // Answers false (and leaves `font` alone) when nothing usable is stored.
  bool WindowFont(int kind, TFontSpec& font) const;
  void WriteWindowFont(int kind, const TFontSpec& font);
  static TFontSpec DefaultWindowFont(int kind);

  // Palette number of message category 0..32; loaded when this object is made.
  int MessageColor(int category) const;
  void WriteMessageColor(int category, int color);

  // Orb.dll [Server], else srvzero.dll [%Server%], else the built-in values.
  TServerDefaults ServerDefaults() const;
  // Where a new connection goes: the server last confirmed in the connection
  // dialog (prefs.ini [Server]), else the defaults above.
  TServerDefaults ConnectionServer() const;
  // Whether the user ever confirmed a server in the connection dialog.
  bool ServerChosen() const;

  // The table of networks, servers and favourite links: read from the files
  // at first use, then edited in place by the favourite links dialog, which
  // saves it on OK and reads it again on "Annulla".
  TServerNetworks& Networks();
  void ReloadNetworks();

  // The password the next connection sends: the connection network's own
  // when the table lists that network, else the one kept with the
  // connection settings (a server typed in the connection dialog).
  std::string ConnectionPassword();
  // Keeps the password of a connection to `network` where the line above
  // reads it: with the network in the table, else in prefs.ini, never in
  // both. Whichever file holds it is written for the user only.
  void WriteConnectionPassword(const std::string& network, const std::string& password);
  // The password kept with the connection settings, for a server the table
  // does not list.
  std::string TypedServerPassword() const;

  // The SASL login of the next connection, read where the server password
  // is: the connection network's own when the table lists it, else the one
  // kept with the connection settings (prefs.ini [Server] SaslAccount,
  // SaslPassword, SaslRequired).
  TSaslLogin ConnectionSasl();
  // Keeps the login of a connection to `network` where the line above reads
  // it: with the network in the table, else in prefs.ini, never in both.
  // Empty values and an unticked box write no key; a file that holds a
  // SASL password is written for the user only.
  void WriteConnectionSasl(const std::string& network, const TSaslLogin& login);
  // The login kept with the connection settings, for a server the table
  // does not list.
  TSaslLogin TypedServerSasl() const;

  // The "Charset" key of a network's section in the networks table, as
  // stored; empty when the network does not set one.
  std::string NetworkCharset(const std::string& network) const;
  // The "ClientCertificate" key of a network's section: the PEM file the
  // network's secure servers are shown; empty when there is none.
  std::string NetworkClientCertificate(const std::string& network) const;

 private:
  const TIniManager& File(IniFileId id) const;
  TIniManager& File(IniFileId id);
  std::string FolderSetting(const char* section, const char* key, const char* folderName) const;

  // Typed values as last read, each with the content version of its file:
  // settings are read for every message shown, and a file rarely changes.
  struct Remembered {
    std::uint64_t version = 0;
    std::int64_t number = 0;
  };
  template <typename Setting>
  bool Recall(const Setting& s, std::int64_t& number) const;
  template <typename Setting>
  void Remember(const Setting& s, std::int64_t number) const;
  mutable std::unordered_map<const void*, Remembered> remembered_;

  std::array<int, kMessageCategoryCount> messageColors_{};
  TServerNetworks networks_;
  bool networksLoaded_ = false;
};

// The one configuration object of the program, made on first use.
TGlobalData& GlobalData();
// Makes it anew (after the home folder changed); tests and start-up use it.
void RecreateGlobalData();
