#pragma once

#include <string>

namespace plat::testing
{
// A key and a self-signed certificate for "127.0.0.1" and "localhost", made when constructed
// and written as PEM files into a fresh temporary folder (removed with the object). Clients
// trust it by taking CertificateFile() as their trusted authorities.
class TestCertificate
{
public:
    TestCertificate();
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    const std::string& CertificateFile() const { return m_CertificateFile; }
    const std::string& KeyFile() const { return m_KeyFile; }

private:
    std::string m_Folder;
    std::string m_CertificateFile;
    std::string m_KeyFile;
};
}
