#pragma once
// Whether a secure link may go on with the certificate its server showed.
// A certificate that passed the check goes on; one that did not goes on
// when the user trusts it for the server (a fingerprint kept in the home
// folder) or accepted it earlier on this link, and is put to the user
// otherwise, saying whether it replaced a trusted one.
#include <set>
#include <string>

#include "irc/desktop_port/dialogs_port.h"
#include "net/peer_certificate.h"

class TCertificateCheck {
 public:
  enum class Verdict { Verified, Trusted, AcceptedBefore, Ask };
  struct Judgement {
    Verdict verdict = Verdict::Ask;
    TCertificateQuestion question;  // filled when the user must be asked
    // The file of trusted certificates was damaged (and so ignored).
    bool trustFileDamaged = false;
    std::string trustFile;
  };

  // `trustFile` is where trusted fingerprints are kept; empty: the file of
  // the home folder, wherever it is when a certificate is judged.
  explicit TCertificateCheck(std::string trustFile = {}) : trustFile_(std::move(trustFile)) {}

  Judgement Judge(const TTlsPeer& peer, const std::string& host, int port) const;
  // Keeps what the user chose: the fingerprint is accepted on this link
  // from now on, and written to the file too for AlwaysTrust. False when
  // the file could not be written.
  bool Remember(TCertificateAnswer answer, const std::string& host, int port, const std::string& fingerprint);

 private:
  std::string TrustFile() const;
  std::string trustFile_;
  std::set<std::string> acceptedHere_;  // server "|" fingerprint
};
