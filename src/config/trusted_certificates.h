#pragma once
// The servers whose certificate the user chose to trust although it did not
// pass the check: one fingerprint per server, kept in the home folder as
// lines "server fingerprint" (the server as "host:port", the fingerprint as
// SHA-256 hex pairs joined by ":"), lines starting with "#" being comments.
//
// A file that cannot be read whole, or holds a line of any other shape, is
// damaged: it is taken as empty (no server is trusted on its word) and
// Damaged() says so; the next Trust() writes a fresh file and keeps the
// damaged one beside it, with ".danneggiato" after its name.
#include <map>
#include <optional>
#include <string>

inline constexpr const char* kTrustedCertificatesFile = "certificati_fidati.txt";

class TTrustedCertificates {
 public:
  // Reads the file of the home folder (another `path` in tests); a missing
  // file is an empty one, not a damaged one.
  explicit TTrustedCertificates(std::string path = DefaultPath());
  static std::string DefaultPath();

  // The server as stored: the host in lower case, without brackets, with
  // its port ("irc.example.org:6697", "[::1]:6697").
  static std::string ServerKey(const std::string& host, int port);

  bool Damaged() const { return damaged_; }
  const std::string& Path() const { return path_; }
  std::optional<std::string> Fingerprint(const std::string& server) const;
  // Keeps (or replaces) the server's fingerprint and writes the whole file
  // at once; false, with the file left as it was, when it could not be
  // written.
  bool Trust(const std::string& server, const std::string& fingerprint);

  // Whether a text is a SHA-256 fingerprint as stored.
  static bool ValidFingerprint(const std::string& text);

 private:
  void Load();
  std::string path_;
  std::map<std::string, std::string> pins_;
  bool damaged_ = false;
};
