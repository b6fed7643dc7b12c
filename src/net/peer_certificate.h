#pragma once
// What a secure server showed of itself: the certificate at the head of its
// chain, in the words and forms the user reads, and whether it passed the
// check against the system's trusted authorities and the server's name.
#include <string>

typedef struct x509_st X509;

struct TCertificateDetails {
  std::string subject;  // "CN=irc.example.org, O=Example"
  std::string issuer;
  std::string validFrom;  // local time, "13/12/2026 18:24"
  std::string validUntil;
  // SHA-256 of the DER certificate, upper-case hex pairs joined by ":".
  std::string fingerprint;
};

struct TTlsPeer {
  bool verified = false;
  // Why the check failed, in Italian; empty when it passed.
  std::string problem;
  TCertificateDetails certificate;
};

TCertificateDetails DescribeCertificate(X509* certificate);
// SHA-256 of the DER certificate, upper-case hex pairs joined by ":", as
// `openssl x509 -fingerprint -sha256` writes it; empty when it cannot be
// computed.
std::string Sha256Fingerprint(X509* certificate);
// The Italian words for an X509_V_ERR_ code of the chain check.
std::string CertificateProblemText(long verifyError);
