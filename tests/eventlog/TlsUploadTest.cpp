// Uploads over HTTPS check the collector's certificate and host name: a
// collector whose certificate authority is not trusted, or whose
// certificate names another host, gets nothing; the extra CA bundle setting
// lets a private collector in.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "LoopbackCollector.h"
#include "TempDir.h"
#include "data/Log.h"
#include "eventlog/ESDataSender.h"

namespace gemglide {
namespace {

using namespace std::chrono_literals;

// Writes a self-signed certificate for IP 127.0.0.1 (its own authority) and
// its key as PEM files.
void MakeCertificate(const std::string& certFile, const std::string& keyFile) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  ASSERT_TRUE(key);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
  // X.509 counts versions from zero, so 2 means v3, the version that may carry the extensions
  // added below.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Starting a minute in the past makes the certificate valid from the moment it is written; it
  // expires an hour from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("test collector"), -1,
                             -1, 0);
  // Issuer equal to subject, with the signature made by its own key, lets the same PEM file serve
  // as the server's certificate and as the CA file.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
  // The alternative name lists just the IP address, so a client that asks for localhost finds no
  // match.
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    ASSERT_NE(extension, nullptr);
    // X509_add_ext stores a copy, so the extension still belongs to this loop and has to be freed
    // here.
    X509_add_ext(cert.get(), extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Signing comes last because the signature covers the key, names and extensions set above.
  // X509_sign returns the signature's size, or 0 on failure.
  ASSERT_GT(X509_sign(cert.get(), key.get(), EVP_sha256()), 0);
  FILE* out = std::fopen(certFile.c_str(), "w");
  PEM_write_X509(out, cert.get());
  std::fclose(out);
  out = std::fopen(keyFile.c_str(), "w");
  PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
}

TEST(TlsUpload, CertificateAndHostAreVerified) {
  std::mutex logLock;
  std::string logged;
  Log::SetSink([&](LogLevel, const std::string&, const std::string& text) {
    std::lock_guard<std::mutex> lock(logLock);
    logged += text;
  });
  testing::TempDir dir;
  const std::string cert = dir.File("cert.pem");
  const std::string key = dir.File("key.pem");
  MakeCertificate(cert, key);
  httplib::SSLServer server(cert.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  int accepted = 0;
  server.Post("/client_report", [&](const httplib::Request&, httplib::Response& response) {
    ++accepted;
    response.set_content(R"({"meta":{"code":200}})", "application/json");
  });
  // Binding first yields the port number that the URLs below need; listening then gets its own
  // thread, because listen_after_bind blocks until the server stops.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  struct Case {
    const char* name;
    std::string host;
    bool trustCa;
    bool expectAccepted;
  };
  // Neighbouring cases differ in one thing: the first two in the CA setting, the last two in the
  // host name, so each result points at one check.
  const std::vector<Case> cases = {{"untrusted authority", "127.0.0.1", false, false},
                                   {"trusted through the CA setting", "127.0.0.1", true, true},
                                   {"certificate for another host", "localhost", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLogSettings settings = testing::CollectorSettings(port);
    settings.collectorUrl = "https://" + c.host + ":" + std::to_string(port) + "/client_report";
    settings.timeout = 5s;
    if (c.trustCa) settings.caFile = cert;
    ESDataSender sender(settings);
    ManualResetEvent done;
    bool success = false;
    ASSERT_TRUE(sender.SendESData(
        "game", {{"content", "{\"data\":[]}"}},
        [&](const std::string&) {
          success = true;
          done.Set();
        },
        [&](const std::string&) { done.Set(); }));
    ASSERT_TRUE(done.WaitFor(15s));
    // The callbacks hold references to done and success, which are destroyed before sender because
    // they are declared after it; the sender is therefore given time to go idle first.
    sender.WaitUntilIdle(15s);
    EXPECT_EQ(success, c.expectAccepted);
    std::lock_guard<std::mutex> lock(logLock);
    // Refused for its certificate, not for want of a connection.
    if (!c.expectAccepted) {
      EXPECT_NE(logged.find("certificate"), std::string::npos) << logged;
    }
    // Emptied for each case, so a certificate message from one cannot satisfy the check of the
    // next.
    logged.clear();
  }
  // A refused handshake ends before a request is sent, so the handler runs just for the case with
  // the trusted CA and the matching host.
  EXPECT_EQ(accepted, 1);
  // Stopping makes listen_after_bind return; without it the join would wait forever.
  server.stop();
  serving.join();
  // The sink refers to local variables of this test, so it is removed before they go out of scope.
  Log::SetSink(nullptr);
}

}  // namespace
}  // namespace gemglide
