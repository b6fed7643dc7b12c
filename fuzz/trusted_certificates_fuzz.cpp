// The file of certificates the user trusts, as another program or a broken
// disk may leave it: it reads as damaged (trusting nothing) or as a list in
// which every server has a port and every fingerprint the stored form; and
// a list read whole is written back and read again to the same answers.
//
// Input: the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/trusted_certificates.h"
#include "fuzz_check.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzHome() + kTrustedCertificatesFile;
  ReplaceFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  TTrustedCertificates trusted(path);
  const std::string probe = "127.0.0.1:6697";
  if (trusted.Damaged()) {
    FUZZ_CHECK(!trusted.Fingerprint(probe));
    return 0;
  }
  const auto before = trusted.Fingerprint(probe);
  if (before) FUZZ_CHECK(TTrustedCertificates::ValidFingerprint(*before));
  // Another server's pin leaves this one's as it was, through the file.
  const std::string other = "[::1]:7000";
  const std::string otherPrint =
      "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF";
  FUZZ_CHECK(trusted.Trust(other, otherPrint));
  const TTrustedCertificates again(path);
  FUZZ_CHECK(!again.Damaged());
  FUZZ_CHECK(again.Fingerprint(probe) == before);
  FUZZ_CHECK(again.Fingerprint(other) == otherPrint);
  return 0;
}
