/*
 * Locates the TLS test files under the data folder fixed at build time and makes this process
 * trust the test CA.
 */
#include "testtls.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

namespace {

QString tlsFile(const char *name)
{
    return QStringLiteral(METEOGRAM_TEST_DATA "/tls/") + QLatin1String(name);
}

} // namespace

namespace TestTls {

void trustTestCa()
{
    // A missing or unreadable file gives an empty list, not an error.
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(tlsFile("ca.pem"), QSsl::Pem);
    QVERIFY2(!ca.isEmpty(), qPrintable(QStringLiteral("no certificate in ") + tlsFile("ca.pem")));
    // This is a copy, so the added CA counts only once it is set back.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

QString serverCert()
{
    return tlsFile("server.pem");
}

QString serverKey()
{
    return tlsFile("server.key");
}

QString untrustedCert()
{
    return tlsFile("untrusted.pem");
}

QString untrustedKey()
{
    return tlsFile("untrusted.key");
}

} // namespace TestTls
