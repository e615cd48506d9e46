#pragma once

#include <QString>

// The TLS material of tests/data/tls (made by tools/make-test-certs).
namespace TestTls {

// Adds the test CA to the default TLS configuration of this process, so that servers using
// serverCert() pass verification. Fails the calling test when the file cannot be read.
void trustTestCa();

QString serverCert();
QString serverKey();
// A self-signed certificate for the same names that nothing trusts.
QString untrustedCert();
QString untrustedKey();

} // namespace TestTls
