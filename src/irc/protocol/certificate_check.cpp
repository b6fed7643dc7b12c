/*
 * Decides whether a TLS peer may go on, checking in this order: the peer passed verification, the
 * same server and fingerprint were accepted earlier through this object, or the fingerprint
 * matches the one pinned in the trust file. Anything else yields a question for the user. Remember
 * stores the answer in acceptedHere_ and, for AlwaysTrust, in the file too. The file is opened
 * anew on each call.
 */
#include "irc/protocol/certificate_check.h"

#include "config/server_address.h"
#include "config/trusted_certificates.h"

namespace {

std::string Accepted(const std::string& server, const std::string& fingerprint) { return server + "|" + fingerprint; }

}  // namespace

std::string TCertificateCheck::TrustFile() const {
  return trustFile_.empty() ? TTrustedCertificates::DefaultPath() : trustFile_;
}

TCertificateCheck::Judgement TCertificateCheck::Judge(const TTlsPeer& peer, const std::string& host,
                                                      int port) const {
  Judgement judgement;
  if (peer.verified) {
    judgement.verdict = Verdict::Verified;
    return judgement;
  }
  const std::string server = TTrustedCertificates::ServerKey(host, port);
  const std::string& fingerprint = peer.certificate.fingerprint;
  if (acceptedHere_.count(Accepted(server, fingerprint))) {
    judgement.verdict = Verdict::AcceptedBefore;
    return judgement;
  }
  // The file is read again for each judgement, and TrustFile resolves the default path at that
  // moment.
  const TTrustedCertificates trusted(TrustFile());
  judgement.trustFileDamaged = trusted.Damaged();
  judgement.trustFile = trusted.Path();
  const std::optional<std::string> pinned = trusted.Fingerprint(server);
  // An empty fingerprint never matches a pin, so such a certificate always goes to the user.
  if (pinned && !fingerprint.empty() && *pinned == fingerprint) {
    judgement.verdict = Verdict::Trusted;
    return judgement;
  }
  TCertificateQuestion& question = judgement.question;
  question.server = HostPortText(host, std::to_string(port));
  question.reason = peer.problem;
  // True when the server has a pin that differs, so the question says a trusted certificate was
  // replaced.
  question.changed = pinned.has_value();
  question.subject = peer.certificate.subject;
  question.issuer = peer.certificate.issuer;
  question.validFrom = peer.certificate.validFrom;
  question.validUntil = peer.certificate.validUntil;
  question.fingerprint = fingerprint;
  return judgement;
}

bool TCertificateCheck::Remember(TCertificateAnswer answer, const std::string& host, int port,
                                 const std::string& fingerprint) {
  // Nothing is kept for a refusal or an empty fingerprint, and the answer is still true because no
  // file write failed.
  if (answer == TCertificateAnswer::Refuse || fingerprint.empty()) return true;
  const std::string server = TTrustedCertificates::ServerKey(host, port);
  acceptedHere_.insert(Accepted(server, fingerprint));
  if (answer != TCertificateAnswer::AlwaysTrust) return true;
  TTrustedCertificates trusted(TrustFile());
  return trusted.Trust(server, fingerprint);
}
