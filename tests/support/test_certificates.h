#pragma once
// Certificates for the secure-link tests, made with the openssl command when
// the object is built, in a temporary folder removed with it: a test CA, a
// server certificate it signed for localhost, 127.0.0.1 and ::1, a second one
// for the same names with another key, a self-signed one for the same
// names, one the CA signed for another name only, and a client certificate.
#include <string>
#include <vector>

struct TestCertificate {
  std::string certFile;  // the certificate, PEM
  std::string keyFile;   // its private key, PEM (EC P-256)
  std::string pemFile;   // key and certificate in one PEM file
  // SHA-256 of the DER certificate as upper-case hex pairs joined by ':',
  // as `openssl x509 -fingerprint -sha256` prints it after the '='.
  std::string fingerprint;
};

class TestCertificates {
 public:
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  // Whether everything was made; Error() says what failed when not.
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& Folder() const { return folder_; }

  const std::string& CaFile() const { return ca_.certFile; }
  const TestCertificate& Ca() const { return ca_; }
  // Signed by the CA for DNS localhost, IP 127.0.0.1 and IP ::1.
  const TestCertificate& Server() const { return server_; }
  // The same names and CA, another key: the server's certificate changed.
  const TestCertificate& ChangedServer() const { return changed_; }
  // The same names, signed by its own key.
  const TestCertificate& SelfSigned() const { return selfSigned_; }
  // Signed by the CA for DNS altro.example only.
  const TestCertificate& OtherName() const { return otherName_; }
  // Signed by the CA for client authentication (CN murmel-client).
  const TestCertificate& Client() const { return client_; }
  // Diffie-Hellman parameters (the ffdhe2048 group) for servers that want
  // a file of them rather than making their own at start, which is slow.
  const std::string& DhParamsFile() const { return dhParams_; }

 private:
  bool Make(TestCertificate& out, const std::string& name, const std::string& subject,
            const std::string& altNames, bool signedByCa, const std::string& usage);

  std::string folder_;
  std::string error_;
  TestCertificate ca_, server_, changed_, selfSigned_, otherName_, client_;
  std::string dhParams_;
};

// SHA-256 fingerprint of the first certificate in a PEM file, in the form
// above; empty when the file holds none.
std::string CertificateFingerprint(const std::string& pemFile);

// Runs a program (argv[0] is its path, or a name looked up in PATH) with its
// output going to `logFile` and waits for it; true when it exited with 0.
bool RunToCompletion(const std::vector<std::string>& argv, const std::string& logFile);
