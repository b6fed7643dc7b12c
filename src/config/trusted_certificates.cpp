/*
 * Turns the trusted-certificate file into a map from server key to fingerprint, and rewrites the
 * file whole when a pin is added. Load either fills pins_ from a file in which every line passed,
 * or leaves it empty. It sets damaged_ for every outcome except a missing file. Trust builds the
 * new map on a copy and keeps it only after the atomic write succeeds.
 */
#include "config/trusted_certificates.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "config/atomic_file.h"
#include "config/home.h"
#include "config/regular_file.h"
#include "config/server_address.h"

namespace {

// Far more than any user's list; a bigger file is no list of ours.
constexpr std::size_t kMostBytes = 1 << 20;

std::string Lower(std::string text) {
  // Casting to unsigned char first keeps bytes above 127 from reaching tolower as negative values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

TTrustedCertificates::TTrustedCertificates(std::string path) : path_(std::move(path)) { Load(); }

std::string TTrustedCertificates::DefaultPath() { return HomeFolder() + kTrustedCertificatesFile; }

std::string TTrustedCertificates::ServerKey(const std::string& host, int port) {
  // The host is lower-cased, so "IRC.Example.org" and port 6697 give the same key as
  // "irc.example.org".
  return HostPortText(Lower(host), std::to_string(port));
}

bool TTrustedCertificates::ValidFingerprint(const std::string& text) {
  // 32 hex pairs and the 31 colons between them: 32 * 3 - 1 = 95 characters.
  if (text.size() != 32 * 3 - 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Every third position (i % 3 == 2) must be a colon and the rest upper-case hex digits, so
    // "AB:0F:..." passes and "ab:0f:..." fails.
    if (i % 3 == 2 ? c != ':' : !std::isxdigit(static_cast<unsigned char>(c)) || std::islower(c)) return false;
  }
  return true;
}

void TTrustedCertificates::Load() {
  pins_.clear();
  damaged_ = false;
  const TFileBytes file = ReadRegularFile(path_, kMostBytes);
  if (file.status != TFileReadStatus::Read) {
    // There but unreadable (or no file at all: a FIFO) is not the same as
    // not there.
    damaged_ = file.status != TFileReadStatus::Missing;
    return;
  }
  std::istringstream in(file.bytes);
  std::string line;
  std::map<std::string, std::string> read;
  while (std::getline(in, line)) {
    // Dropping a trailing carriage return makes files with Windows line ends read the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    std::istringstream words(line);
    std::string server, fingerprint, extra;
    words >> server >> fingerprint;
    // A third word, an unparsable server or a server without a port makes the whole file damaged,
    // and nothing read so far is kept.
    if (server.empty() || !ValidFingerprint(fingerprint) || (words >> extra) || !ParseServerAddress(server) ||
        ParseServerAddress(server)->port.empty()) {
      damaged_ = true;
      return;
    }
    // A server listed twice keeps the fingerprint of its last line.
    read[server] = fingerprint;
  }
  if (in.bad()) {
    damaged_ = true;
    return;
  }
  pins_ = std::move(read);
}

std::optional<std::string> TTrustedCertificates::Fingerprint(const std::string& server) const {
  const auto found = pins_.find(server);
  if (found == pins_.end()) return std::nullopt;
  return found->second;
}

bool TTrustedCertificates::Trust(const std::string& server, const std::string& fingerprint) {
  if (!ValidFingerprint(fingerprint)) return false;
  // Working on a copy leaves pins_ as it was when the write fails. The map's order writes the
  // lines sorted by server.
  std::map<std::string, std::string> pins = pins_;
  pins[server] = fingerprint;
  std::string text = "# Murmel: certificati dei server scelti come fidati (server impronta SHA-256)\n";
  for (const auto& [name, print] : pins) text += name + " " + print + "\n";
  // What a damaged file held stays for the user to look at.
  if (damaged_) std::rename(path_.c_str(), (path_ + ".danneggiato").c_str());
  if (!ReplaceFileAtomically(path_, text)) return false;
  pins_ = std::move(pins);
  damaged_ = false;
  return true;
}
