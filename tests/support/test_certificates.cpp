/*
 * Makes the test certificates by running the openssl command as a child process, with its output
 * appended to a log in the certificate folder, and reads each certificate back to get its SHA-256
 * fingerprint. The constructor makes the CA first, because every certificate signed by the CA
 * reads its files from ca_. Creation stops at the first failure and leaves the reason in error_.
 * In that case the later certificates and the DH parameters are left unmade.
 */
#include "support/test_certificates.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "net/peer_certificate.h"
#include "support/test_app.h"

extern char** environ;

bool RunToCompletion(const std::vector<std::string>& args, const std::string& logFile) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  // args is const, so a copy supplies the non-const char* strings that posix_spawnp takes; the
  // copy must outlive the spawn.
  for (std::string& a : copy) argv.push_back(a.data());
  // The argument list must end with a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // This comes after the open of descriptor 1, so standard error goes to the same log file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  // posix_spawnp looks up a bare name such as "openssl" in PATH.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  // A child killed by a signal, or one that exits with any non-zero code, counts as failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string CertificateFingerprint(const std::string& pemFile) {
  FILE* f = std::fopen(pemFile.c_str(), "r");
  // An empty result means failure; Make treats an empty fingerprint as an unreadable certificate.
  if (!f) return {};
  X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  if (!cert) return {};
  std::string fingerprint = Sha256Fingerprint(cert);
  X509_free(cert);
  return fingerprint;
}

TestCertificates::TestCertificates() {
  folder_ = MakeTempFolder("murmel-certs");
  // Servers that drop their privileges (ngircd, znc run as nobody) read
  // these files after the switch, so the folder is open to everyone; the
  // keys are test keys.
  ::chmod(folder_.c_str(), 0755);
  const std::string names = "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1";
  // ca_ has to be first: the later calls with signedByCa set pass its certificate and key to
  // openssl.
  if (!Make(ca_, "ca", "/CN=Murmel Test CA", "", false, "") ||
      !Make(server_, "server", "/CN=localhost", names, true, "serverAuth") ||
      !Make(changed_, "changed", "/CN=localhost", names, true, "serverAuth") ||
      !Make(selfSigned_, "selfsigned", "/CN=localhost", names, false, "serverAuth") ||
      !Make(otherName_, "othername", "/CN=altro.example", "subjectAltName=DNS:altro.example", true, "serverAuth") ||
      !Make(client_, "client", "/CN=murmel-client", "", true, "clientAuth"))
    return;
  dhParams_ = folder_ + "/dhparams.pem";
  // This uses the named ffdhe2048 group rather than generating new primes, so it takes little
  // time.
  if (!RunToCompletion({"openssl", "genpkey", "-genparam", "-algorithm", "DH", "-pkeyopt", "group:ffdhe2048", "-out",
                        dhParams_},
                       folder_ + "/openssl.log"))
    error_ = "openssl could not write the DH parameters; see " + folder_ + "/openssl.log";
  ::chmod(dhParams_.c_str(), 0644);
}

TestCertificates::~TestCertificates() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(folder_, ec);
}

bool TestCertificates::Make(TestCertificate& out, const std::string& name, const std::string& subject,
                            const std::string& altNames, bool signedByCa, const std::string& usage) {
  // For example, name "server" gives server.crt, server.key and server.pem in the folder.
  out.certFile = folder_ + "/" + name + ".crt";
  out.keyFile = folder_ + "/" + name + ".key";
  out.pemFile = folder_ + "/" + name + ".pem";
  std::vector<std::string> argv = {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                   "-nodes", "-days", "30", "-subj", subject, "-keyout", out.keyFile, "-out",
                                   out.certFile};
  // An empty usage marks the CA: it may sign certificates and revocation lists.
  if (usage.empty()) {
    argv.insert(argv.end(), {"-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                             "keyUsage=critical,keyCertSign,cRLSign"});
  } else {
    // A leaf, also the self-signed one: the default extensions of
    // `req -x509` would make it a CA.
    argv.insert(argv.end(), {"-addext", "basicConstraints=critical,CA:FALSE", "-addext", "extendedKeyUsage=" + usage});
  }
  if (!altNames.empty()) argv.insert(argv.end(), {"-addext", altNames});
  // With -CA, the CA's key signs the new certificate instead of its own key.
  if (signedByCa) argv.insert(argv.end(), {"-CA", ca_.certFile, "-CAkey", ca_.keyFile});
  if (!RunToCompletion(argv, folder_ + "/openssl.log")) {
    error_ = "openssl could not make the " + name + " certificate; see " + folder_ + "/openssl.log";
    return false;
  }
  // The key comes first, then the certificate, in the one file that servers load.
  std::ofstream(out.pemFile, std::ios::binary) << ReadWholeFile(out.keyFile) << ReadWholeFile(out.certFile);
  for (const std::string* file : {&out.certFile, &out.keyFile, &out.pemFile}) ::chmod(file->c_str(), 0644);
  // Reading the written certificate back shows that openssl produced a parseable PEM file.
  out.fingerprint = CertificateFingerprint(out.certFile);
  if (out.fingerprint.empty()) {
    error_ = "the " + name + " certificate cannot be read back";
    return false;
  }
  return true;
}
