/*
 * Holds the program's settings, spread over several ini files, in one instance made on the first
 * call to GlobalData and replaced whole by RecreateGlobalData. Typed settings name their file by
 * id, which File maps to a member; bool and int reads are cached per setting until that file's
 * content version moves. Message colours are cached at construction and the networks table on
 * first use. A connection's password and SASL login live in the networks table when it lists the
 * network, otherwise in prefs.ini as secrets.
 */
#include "config/global_data.h"

#include <memory>
#include <utility>

#include "config/home.h"
#include "config/names.h"

namespace {

// Read back from FastQuitMsg only when the key is absent.
constexpr const char* kQuitSentinel = "$?=§)";

bool ValidKind(int kind) { return kind >= 0 && kind < kWindowKindCount; }
bool ValidCategory(int n) { return n >= 0 && n < kMessageCategoryCount; }

}  // namespace

// Message colours are read once, here; MessageColor answers from the array afterwards, so a
// changed file shows only through WriteMessageColor or a new instance.
TGlobalData::TGlobalData() {
  for (int n = 0; n < kMessageCategoryCount; ++n)
    messageColors_[n] = static_cast<int>(
        IniColors.ReadInteger("Message Colors", "Color" + std::to_string(n), kDefaultMessageColors[n]));
}

namespace {
std::unique_ptr<TGlobalData>& Instance() {
  static std::unique_ptr<TGlobalData> instance;
  return instance;
}
}  // namespace

TGlobalData& GlobalData() {
  // Made on the first call only; later calls return the same object until RecreateGlobalData.
  if (!Instance()) Instance() = std::make_unique<TGlobalData>();
  return *Instance();
}

// Destroys the old instance with its cached colours, remembered reads and loaded networks;
// references taken from GlobalData before this call must not be used after it.
void RecreateGlobalData() { Instance() = std::make_unique<TGlobalData>(); }

const TIniManager& TGlobalData::File(IniFileId id) const {
  switch (id) {
    case IniFileId::Colors: return IniColors;
    case IniFileId::Servers0: return Servers0;
    case IniFileId::Web: return IniWeb;
    default: return IniPrefs;
  }
}

TIniManager& TGlobalData::File(IniFileId id) {
  // Reuses the const switch; this object is not const here, so dropping const from the member it
  // returns is allowed.
  return const_cast<TIniManager&>(static_cast<const TGlobalData*>(this)->File(id));
}

template <typename Setting>
bool TGlobalData::Recall(const Setting& s, std::int64_t& number) const {
  // The cache is keyed by the setting object's address, one entry per setting; an entry stamped
  // with another version than the file's current ContentVersion is ignored and the value is read
  // again.
  auto it = remembered_.find(&s);
  if (it == remembered_.end() || it->second.version != File(s.file).ContentVersion()) return false;
  number = it->second.number;
  return true;
}

template <typename Setting>
void TGlobalData::Remember(const Setting& s, std::int64_t number) const {
  remembered_[&s] = {File(s.file).ContentVersion(), number};
}

bool TGlobalData::Read(const BoolSetting& s) const {
  std::int64_t value;
  // Bools are cached as numbers: 0 is false, anything else true.
  if (Recall(s, value)) return value != 0;
  const bool read = File(s.file).ReadBool(s.section, s.key, s.def);
  Remember(s, read);
  return read;
}

int TGlobalData::Read(const IntSetting& s) const {
  std::int64_t value;
  if (Recall(s, value)) return static_cast<int>(value);
  const auto read = static_cast<int>(File(s.file).ReadInteger(s.section, s.key, s.def));
  Remember(s, read);
  return read;
}
std::string TGlobalData::Read(const StringSetting& s) const {
  // Strings are never cached: each call reads the file.
  return File(s.file).ReadString(s.section, s.key, s.def);
}
void TGlobalData::Write(const BoolSetting& s, bool value) { File(s.file).WriteBool(s.section, s.key, value); }
void TGlobalData::Write(const IntSetting& s, int value) { File(s.file).WriteInteger(s.section, s.key, value); }
void TGlobalData::Write(const StringSetting& s, const std::string& value) {
  File(s.file).WriteString(s.section, s.key, value);
}

std::string TGlobalData::FastQuitMsg() const {
  // With the sentinel as default, a stored empty message stays empty; only a missing key yields
  // the provider's default.
  std::string value = IniPrefs.ReadString("Prefs", "FastQuitMsg", kQuitSentinel);
  return value == kQuitSentinel ? provider::kDefaultQuitMessage : value;
}

void TGlobalData::WriteFastQuitMsg(const std::string& value) {
  IniPrefs.WriteString("Prefs", "FastQuitMsg", value);
}

std::string TGlobalData::FolderSetting(const char* section, const char* key, const char* folderName) const {
  // The stored folder and the default, the home folder plus folderName, both pass through
  // WithSlash.
  return WithSlash(IniPrefs.ReadString(section, key, HomeFolder() + folderName));
}

std::string TGlobalData::LogPath() const { return FolderSetting("Logging", "Path", "Registrazioni Dialoghi"); }
void TGlobalData::WriteLogPath(const std::string& value) { IniPrefs.WriteString("Logging", "Path", value); }
std::string TGlobalData::RecvPath() const { return FolderSetting("DCC", "RecvPath", "Archivio Dati"); }
void TGlobalData::WriteRecvPath(const std::string& value) { IniPrefs.WriteString("DCC", "RecvPath", value); }

char TGlobalData::LogDrive() const {
  // The home's first character is "/" here, never a letter, so the default is C.
  char first = HomeFolder().empty() ? 'C' : HomeFolder()[0];
  bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  // The letter chosen above is only the default handed to ReadChar for the Drive key.
  return IniPrefs.ReadChar("Logging", "Drive", letter ? first : 'C');
}
void TGlobalData::WriteLogDrive(char drive) { IniPrefs.WriteChar("Logging", "Drive", drive); }

std::uint32_t TGlobalData::WindowColor(int kind) const {
  // An out-of-range kind answers white, 0xFFFFFF, without touching the file.
  if (!ValidKind(kind)) return 0xFFFFFF;
  return static_cast<std::uint32_t>(
      IniColors.ReadInteger("Window Colors", "Color" + std::to_string(kind), 0xFFFFFF));
}

void TGlobalData::WriteWindowColor(int kind, std::uint32_t rgb) {
  if (!ValidKind(kind)) return;
  IniColors.WriteInteger("Window Colors", "Color" + std::to_string(kind), rgb);
}

bool TGlobalData::WindowFont(int kind, TFontSpec& font) const {
  if (!ValidKind(kind)) return false;
  std::string stored = IniColors.ReadString("Window Fonts", "Font" + std::to_string(kind), "");
  std::size_t comma = stored.find(',');
  // Stored as "name,size": "Courier New, 10" gives the face "Courier New" and size 10; without a
  // comma the answer is false and font is left untouched.
  if (comma == std::string::npos) return false;
  font.name = Trim(stored.substr(0, comma));
  std::string size = Trim(stored.substr(comma + 1));
  // At most four digits keeps stoi within int; any other size text, such as "10pt" or an empty
  // one, falls back to 9.
  bool digits = !size.empty() && size.size() <= 4 && size.find_first_not_of("0123456789") == std::string::npos;
  font.size = digits ? std::stoi(size) : 9;
  return true;
}

void TGlobalData::WriteWindowFont(int kind, const TFontSpec& font) {
  if (!ValidKind(kind)) return;
  IniColors.WriteString("Window Fonts", "Font" + std::to_string(kind),
                        font.name + "," + std::to_string(font.size));
}

TFontSpec TGlobalData::DefaultWindowFont(int kind) {
  // Channel, query and DCC chat windows use a fixed-pitch face.
  if (kind == 2 || kind == 5 || kind == 6) return {"Fixedsys", 9};
  return {"MS Sans Serif", 8};
}

int TGlobalData::MessageColor(int category) const {
  return ValidCategory(category) ? messageColors_[category] : 1;
}

void TGlobalData::WriteMessageColor(int category, int color) {
  if (!ValidCategory(category)) return;
  // Array and file are updated together so MessageColor agrees with what was written.
  messageColors_[category] = color;
  IniColors.WriteInteger("Message Colors", "Color" + std::to_string(category), color);
}

TServerDefaults TGlobalData::ServerDefaults() const {
  // Each field takes the first non-empty value of IniWeb's [Server], then Servers0's [%Server%],
  // then the built-in provider constant.
  auto pick = [this](const char* key, const char* builtIn) {
    std::string value = IniWeb.ReadString("Server", key, "");
    if (value.empty()) value = Servers0.ReadString("%Server%", key, "");
    return value.empty() ? std::string(builtIn) : value;
  };
  return {pick("Net", provider::kNetwork), pick("Name", provider::kServerName),
          pick("Address", provider::kServerHost), pick("Port", provider::kServerPort),
          pick("UserName", provider::kDomain)};
}

bool TGlobalData::ServerChosen() const { return !Trim(IniPrefs.ReadString("Server", "Address", "")).empty(); }

TServerDefaults TGlobalData::ConnectionServer() const {
  TServerDefaults d = ServerDefaults();
  // Without a chosen address the defaults stand; with one, address, port and user name each fall
  // back to the default when their stored value is blank.
  if (!ServerChosen()) return d;
  auto stored = [this](const char* key, const std::string& fallback) {
    const std::string value = Trim(IniPrefs.ReadString("Server", key, ""));
    return value.empty() ? fallback : value;
  };
  // The network and name go together with the address: a typed server has
  // its own, never the default network's.
  d.net = IniPrefs.ReadString("Server", "Net", "");
  d.name = IniPrefs.ReadString("Server", "Name", "");
  d.address = stored("Address", d.address);
  d.port = stored("Port", d.port);
  d.userName = stored("UserName", d.userName);
  return d;
}

TServerNetworks& TGlobalData::Networks() {
  // Loaded on first access only; later calls return the same table, edits included.
  if (!networksLoaded_) ReloadNetworks();
  return networks_;
}

void TGlobalData::ReloadNetworks() {
  networks_.Load(IniSrv, Servers0);
  networksLoaded_ = true;
}

namespace {
// prefs.ini [Server]: the password of a typed server. Not a StringSetting:
// it is written only as a secret.
constexpr const char* kPasswordSection = "Server";
constexpr const char* kPasswordKey = "Password";
}  // namespace

std::string TGlobalData::TypedServerPassword() const {
  return IniPrefs.ReadString(kPasswordSection, kPasswordKey, "");
}

std::string TGlobalData::ConnectionPassword() {
  // A network the table lists owns its password; only an unlisted one reads the typed server's
  // password from prefs.ini.
  if (const TNetInfo* net = Networks().FindNetwork(ConnectionServer().net)) return net->password;
  return TypedServerPassword();
}

void TGlobalData::WriteConnectionPassword(const std::string& network, const std::string& password) {
  if (TNetInfo* net = Networks().FindNetwork(network)) {
    // The table is saved only when the password differs, and either way this branch falls through
    // to drop any prefs.ini copy.
    if (net->password != password) {
      net->password = password;
      Networks().Save(IniSrv);
    }
  } else if (!password.empty()) {
    IniPrefs.WriteSecret(kPasswordSection, kPasswordKey, password);
    return;
  }
  // A copy left in prefs.ini would outlive the one the user changes.
  if (IniPrefs.ValueExists(kPasswordSection, kPasswordKey)) IniPrefs.DeleteKey(kPasswordSection, kPasswordKey);
}

namespace {
// prefs.ini [Server]: the SASL login of a typed server, beside its password.
constexpr const char* kSaslAccountKey = "SaslAccount";
constexpr const char* kSaslPasswordKey = "SaslPassword";
constexpr const char* kSaslRequiredKey = "SaslRequired";
}  // namespace

TSaslLogin TGlobalData::TypedServerSasl() const {
  TSaslLogin login;
  login.account = IniPrefs.ReadString(kPasswordSection, kSaslAccountKey, "");
  login.password = IniPrefs.ReadString(kPasswordSection, kSaslPasswordKey, "");
  login.required = IniPrefs.ReadBool(kPasswordSection, kSaslRequiredKey, false);
  return login;
}

TSaslLogin TGlobalData::ConnectionSasl() {
  if (const TNetInfo* net = Networks().FindNetwork(ConnectionServer().net))
    return {net->saslAccount, net->saslPassword, net->saslRequired};
  return TypedServerSasl();
}

void TGlobalData::WriteConnectionSasl(const std::string& network, const TSaslLogin& login) {
  TSaslLogin kept;  // what prefs.ini is to hold: nothing when the table lists the network
  if (TNetInfo* net = Networks().FindNetwork(network)) {
    if (TSaslLogin{net->saslAccount, net->saslPassword, net->saslRequired} != login) {
      net->saslAccount = login.account;
      net->saslPassword = login.password;
      net->saslRequired = login.required;
      Networks().Save(IniSrv);
    }
  } else {
    kept = login;
  }
  // The password first: once it is written the file is the user's only,
  // and the plain writes below keep it so.
  if (!kept.password.empty()) IniPrefs.WriteSecret(kPasswordSection, kSaslPasswordKey, kept.password);
  if (!kept.account.empty()) IniPrefs.WriteString(kPasswordSection, kSaslAccountKey, kept.account);
  if (kept.required) IniPrefs.WriteBool(kPasswordSection, kSaslRequiredKey, true);
  // A copy left in prefs.ini would outlive the one the user changes.
  const std::pair<const char*, bool> keys[] = {{kSaslAccountKey, kept.account.empty()},
                                               {kSaslPasswordKey, kept.password.empty()},
                                               {kSaslRequiredKey, !kept.required}};
  for (const auto& [key, unused] : keys)
    if (unused && IniPrefs.ValueExists(kPasswordSection, key)) IniPrefs.DeleteKey(kPasswordSection, key);
}

std::string TGlobalData::NetworkCharset(const std::string& network) const {
  // TableFile picks the networks table in use from the user and factory files; the charset is
  // trimmed, the certificate below is not.
  return Trim(TServerNetworks::TableFile(IniSrv, Servers0).ReadString(network, "Charset", ""));
}

std::string TGlobalData::NetworkClientCertificate(const std::string& network) const {
  return TServerNetworks::TableFile(IniSrv, Servers0).ReadString(network, "ClientCertificate", "");
}
