/*
 * Turns the server's X509 certificate into texts the user reads: subject and issuer names,
 * validity dates in local time, and a SHA-256 fingerprint. DescribeCertificate gathers all of
 * these through the helper functions. CertificateProblemText is separate; it turns the chain
 * check's result code into an Italian sentence.
 */
#include "net/peer_certificate.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <ctime>

namespace {

std::string NameText(const X509_NAME* name) {
  // A null name or a memory BIO that cannot be made both yield empty text rather than an error.
  if (!name) return {};
  BIO* out = BIO_new(BIO_s_mem());
  if (!out) return {};
  // In the certificate's own order ("CN=..., O=..."), with UTF-8 left as it
  // is rather than escaped.
  X509_NAME_print_ex(out, name, 0,
                     (ASN1_STRFLGS_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) | XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN |
                         XN_FLAG_DUMP_UNKNOWN_FIELDS);
  char* data = nullptr;
  // The pointer refers into the BIO's own buffer, so the text is copied into the string before
  // BIO_free releases it; a length that is not positive gives empty text.
  const long length = BIO_get_mem_data(out, &data);
  std::string text(data ? data : "", length > 0 ? static_cast<std::size_t>(length) : 0);
  BIO_free(out);
  return text;
}

std::string TimeText(const ASN1_TIME* time) {
  std::tm utc{};
  // A missing time, or one ASN1_TIME_to_tm cannot convert, shows as "?".
  if (!time || ASN1_TIME_to_tm(time, &utc) != 1) return "?";
  // Certificate times are UTC, so timegm turns the broken-down time into an epoch value, which
  // localtime_r then puts into the user's time zone.
  const std::time_t when = timegm(&utc);
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  // Day/month/year and 24-hour time need far fewer than the 32 bytes of the buffer.
  std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local);
  return text;
}

}  // namespace

TCertificateDetails DescribeCertificate(X509* certificate) {
  TCertificateDetails details;
  // A null certificate leaves every field empty.
  if (!certificate) return details;
  details.subject = NameText(X509_get_subject_name(certificate));
  details.issuer = NameText(X509_get_issuer_name(certificate));
  details.validFrom = TimeText(X509_get0_notBefore(certificate));
  details.validUntil = TimeText(X509_get0_notAfter(certificate));
  details.fingerprint = Sha256Fingerprint(certificate);
  return details;
}

std::string CertificateProblemText(long verifyError) {
  switch (verifyError) {
    case X509_V_OK:
      return {};
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
      return "il certificato è firmato da sé stesso";
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return "il certificato viene da un'autorità che il sistema non conosce (firmata da sé stessa)";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    // The three codes for an issuer that could not be found or checked locally all get one text.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return "il certificato è firmato da un'autorità che il sistema non conosce";
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return "il certificato è scaduto";
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return "il certificato non è ancora valido";
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return "il certificato è per un altro server";
    case X509_V_ERR_CERT_REVOKED:
      return "il certificato è stato revocato";
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
      return "la firma del certificato non è valida";
    case X509_V_ERR_INVALID_PURPOSE:
      return "il certificato non è fatto per un server";
    default:
      // Any other code gets a generic sentence with OpenSSL's own English description in
      // parentheses.
      return std::string("il certificato non ha superato la verifica (") + X509_verify_cert_error_string(verifyError) +
             ")";
  }
}

std::string Sha256Fingerprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // X509_digest hashes the DER encoding; when it fails the text is empty.
  if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  // Each byte needs two hex digits and a separator, so length*3 covers the result: a 32-byte
  // digest gives 95 characters.
  text.reserve(length * 3);
  for (unsigned int i = 0; i < length; ++i) {
    if (i) text += ':';
    // High nibble first, so the byte 0xA5 becomes "A5".
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}
