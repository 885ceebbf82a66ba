#include "eventlog/ESDataHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Gunzip.h"
#include "TempDir.h"
#include "data/Log.h"
#include "eventlog/ESDataSender.h"
#include "eventlog/EventLogSettings.h"

namespace gemglide {
namespace {

TEST(ESDataHelper, HmacSha256MatchesRfc4231) {
  struct Case {
    const char* name;
    std::string key;
    std::string data;
    const char* mac;
  };
  const std::vector<Case> cases = {
      {"case 1", std::string(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"case 2", "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"case 6", std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const Case& c : cases) EXPECT_EQ(ESDataHelper::HmacSha256(c.data, c.key), c.mac) << c.name;
}

// A table that maps each printable character to the one mirrored across
// the printable range (' ' <-> '~').
std::string MirrorTable() {
  std::string table;
  for (int c = 126; c >= 32; --c) table.push_back(static_cast<char>(c));
  return table;
}

TEST(ESDataHelper, UnscramblingGoesThroughTheTable) {
  const std::string table = MirrorTable();
  const std::string scrambled = "~}|{zyxwvutsrqponmlkjihgfedcba`_";
  EXPECT_EQ(ESDataHelper::UnObfuscateString(scrambled, table), std::string(" !\"#$%&'()*+,-./0123456789:;<=>?"));
  EXPECT_FALSE(ESDataHelper::UnObfuscateString("too short", table).has_value());
  EXPECT_FALSE(ESDataHelper::UnObfuscateString(scrambled + "x", table).has_value());
  EXPECT_FALSE(ESDataHelper::UnObfuscateString(std::string(31, 'a') + "\t", table).has_value());
  EXPECT_FALSE(ESDataHelper::UnObfuscateString(scrambled, table.substr(1)).has_value());
}

TEST(ESDataHelper, SignatureUsesTheUnscrambledKeyAndReportsAMissingOne) {
  ESDataHelper::ResetState();
  std::vector<std::string> logged;
  Log::SetSink([&](LogLevel, const std::string&, const std::string& text) { logged.push_back(text); });
  const std::string table = MirrorTable();
  const std::string scrambled(32, '~');  // unscrambles to 32 spaces
  EXPECT_EQ(ESDataHelper::GetESSignature("{\"data\":[]}", scrambled, table),
            ESDataHelper::HmacSha256("{\"data\":[]}", std::string(32, ' ')));
  EXPECT_TRUE(logged.empty());
  EXPECT_EQ(ESDataHelper::GetESSignature("x", "", table), ESDataHelper::HmacSha256("x", ""));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "no hashkey\t");  // the log joins its parts with tabs
  Log::SetSink(nullptr);
  ESDataHelper::ResetState();
}

TEST(ESDataSender, FormBodyKeepsFieldOrderAndEncodesSpacesAsPlus) {
  EXPECT_EQ(ESDataSender::UrlEncode("a b&c=d+e/é~"), "a+b%26c%3Dd%2Be%2F%C3%A9~");
  const FormFields fields = {{"sig_kv", "K1234567"}, {"signature", "ab01"}, {"content", "{\"data\": [1]}"},
                             {"cten", "p"}};
  EXPECT_EQ(ESDataSender::BuildFormBody(fields),
            "sig_kv=K1234567&signature=ab01&content=%7B%22data%22%3A+%5B1%5D%7D&cten=p");
}

TEST(ESDataSender, GzipRoundTrips) {
  for (const std::string& text : {std::string(), std::string("content=hello"), std::string(100000, 'z')}) {
    const std::string compressed = ESDataSender::GzipCompress(text);
    ASSERT_GE(compressed.size(), 18u);  // gzip header and trailer
    EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(compressed[1]), 0x8b);
    EXPECT_EQ(testing::Gunzip(compressed), text);
  }
}

TEST(ESDataSender, AcceptanceNeedsSuccessStatusAndMetaCode200) {
  struct Reply {
    long status;
    const char* body;
    bool accepted;
  };
  const std::vector<Reply> replies = {
      {200, R"({"meta":{"code":200}})", true},   {204, R"({"meta":{"code":200},"x":1})", true},
      {500, R"({"meta":{"code":200}})", false},  {200, R"({"meta":{"code":500}})", false},
      {200, R"({"meta":{"code":"200"}})", false}, {200, R"({"code":200})", false},
      {200, "<html>ok</html>", false},           {200, "", false},
      {302, R"({"meta":{"code":200}})", false},
  };
  for (const Reply& reply : replies)
    EXPECT_EQ(ESDataSender::IsAccepted(reply.status, reply.body), reply.accepted) << reply.status << " " << reply.body;
}

TEST(EventLogSettings, CollectorAddressMustBeHttpsExceptOnLoopback) {
  const std::vector<std::pair<std::string, bool>> urls = {
      {"https://collector.example/client_report", true}, {"http://127.0.0.1:8080/client_report", true},
      {"http://localhost/x", true},                       {"http://[::1]:9/x", true},
      {"http://collector.example/client_report", false},  {"ftp://127.0.0.1/x", false},
      {"not a url", false},                               {"http://127.0.0.1.evil.example/x", false},
  };
  for (const auto& [url, ok] : urls) EXPECT_EQ(IsAcceptableCollectorUrl(url, nullptr), ok) << url;
}

TEST(EventLogSettings, DescriptionNeverShowsTheKey) {
  EventLogSettings settings;
  settings.collectorUrl = "https://c.example/client_report";
  settings.sigKey = "K1234567";
  settings.hashKey = "SECRETSECRETSECRETSECRETSECRET12";
  settings.hashTable = MirrorTable();
  EXPECT_EQ(settings.SendProblem(), "");
  EXPECT_EQ(settings.Describe().find("SECRET"), std::string::npos);
  settings.hashKey = "short";
  EXPECT_NE(settings.SendProblem(), "");
  EXPECT_EQ(settings.SendProblem().find("short"), std::string::npos);
}

TEST(EventLogSettings, APasswordInTheCollectorAddressIsNeverShown) {
  struct Case {
    const char* url;
    const char* shown;
  };
  const Case cases[] = {
      {"https://ops:s3cret@c.example/client_report", "https://ops:***@c.example/client_report"},
      {"http://ops:s3cret@collector.example/x", "http://ops:***@collector.example/x"},  // refused: not loopback
      {"https://ops:s3/cr@et@c.example/x?y=1", "https://ops:***@c.example/x?y=1"},
      {"ops:s3cret@ not a url", "ops:***@ not a url"},
      {"https://ops@c.example/x", "https://ops@c.example/x"},  // no password to hide
      {"https://c.example/a@b", "https://c.example/a@b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(RedactedUrl(c.url), c.shown);
    EventLogSettings settings;
    settings.collectorUrl = c.url;
    std::string why;
    IsAcceptableCollectorUrl(c.url, &why);
    for (const std::string& text : {settings.Describe(), settings.SendProblem(), why}) {
      EXPECT_EQ(text.find("s3"), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace gemglide

namespace gemglide {
namespace {

TEST(EventLogSettings, FileThenEnvironment) {
  testing::TempDir dir;
  const std::string file = dir.File("eventlog.json");
  {
    std::ofstream out(file);
    out << R"({"collector_url": "https://file.example/client_report", "sig_key": "F0000000", "timeout_ms": 250})";
  }
  EventLogSettings settings = EventLogSettings::LoadFile(file);
  EXPECT_EQ(settings.collectorUrl, "https://file.example/client_report");
  EXPECT_EQ(settings.timeout, std::chrono::milliseconds(250));
  setenv("GEMGLIDE_SIG_KEY", "E1111111", 1);
  settings = EventLogSettings::WithEnvironment(settings);
  unsetenv("GEMGLIDE_SIG_KEY");
  EXPECT_EQ(settings.sigKey, "E1111111");
  EXPECT_EQ(settings.collectorUrl, "https://file.example/client_report");

  const std::vector<std::pair<std::string, std::string>> bad = {
      {"[1, 2]", "not a JSON object"},
      {R"({"sig_key": 5})", "\"sig_key\" must be a string"},
      {R"({"timeout_ms": -1})", "\"timeout_ms\" must be a positive integer"},
  };
  for (const auto& [text, message] : bad) {
    std::ofstream(file, std::ios::trunc) << text;
    try {
      EventLogSettings::LoadFile(file);
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace gemglide
