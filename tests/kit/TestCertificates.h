#pragma once
// Certificates made at test time with the openssl command, once per process,
// in a temporary folder removed at exit: a certificate authority, a server certificate for
// "localhost" signed by it with the server's key, and an unrelated authority.
// The server certificate names "localhost" and "127.0.0.1" as DNS names: the
// TLS library ignores IP addresses among a certificate's names.
#include <string>

namespace tavtest {

struct TestCertificates {
  std::string authority;          // PEM of the authority that signed the server's certificate
  std::string serverCertificate;  // PEM of the server's certificate
  std::string serverKey;          // PEM of the server's private key, without password
  std::string otherAuthority;     // PEM of an authority that signed nothing here
  std::string folder;             // the files: authority.pem, server.pem, server.key, other.pem (removed at exit)
  std::string error;              // why they could not be made; empty when they were

  // The certificates of this process; a test asserts that `error` is empty.
  static const TestCertificates& Get();
};

}  // namespace tavtest
