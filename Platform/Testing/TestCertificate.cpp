/*
 * Generates a P-256 key and a certificate signed with that same key, and writes both as PEM. The
 * constructor does all the work and the destructor deletes the folder, so the two paths lead to
 * files only while the object lives.
 */
#include "Platform/Testing/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace plat::testing
{
TestCertificate::TestCertificate()
{
    char folder[] = "/tmp/cobble-cert-XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("TestCertificate: no temporary folder");
    m_Folder = folder;
    m_CertificateFile = m_Folder + "/cert.pem";
    m_KeyFile = m_Folder + "/key.pem";

    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // X.509 versions count from zero: 2 means version 3, which extensions need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago, for a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject makes it self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    const char* extensions[][2] = {{"subjectAltName", "IP:127.0.0.1,DNS:localhost"},
        {"basicConstraints", "critical,CA:TRUE"}, {"keyUsage", "critical,digitalSignature,keyCertSign"}};
    for (const auto& [extName, value] : extensions)
    {
        X509_EXTENSION* extension = X509V3_EXT_conf(nullptr, &context, extName, value);
        // X509_add_ext stores a copy, so the extension is still ours to free.
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // The signature covers the fields and extensions, so it comes after they are all set.
    X509_sign(cert, key, EVP_sha256());

    FILE* file = fopen(m_CertificateFile.c_str(), "w");
    PEM_write_X509(file, cert);
    fclose(file);
    file = fopen(m_KeyFile.c_str(), "w");
    PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    fclose(file);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TestCertificate::~TestCertificate()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder, ignored);
}
}
