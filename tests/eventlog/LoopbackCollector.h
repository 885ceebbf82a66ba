// A collector on 127.0.0.1 for tests (cpp-httplib): it inflates the gzip
// body, parses the form, checks the signature with the test's key and
// answers as the test tells it to — accept, fail in one of several ways, or
// hold the request until released.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Gunzip.h"
#include "eventlog/ESDataHelper.h"
#include "eventlog/EventLogSettings.h"

namespace gemglide::testing {

enum class Reply { Accept, Status500, Meta500, NotJson, Hang, HoldThenAccept, HoldThen500, Oversized };

// An accepting reply padded to this many bytes (past the sender's cap).
constexpr std::size_t kOversizedReplyBytes = 4 * 1024 * 1024;

// Test deployment settings pointing at a collector on the port; the key
// unscrambles through a table that mirrors the printable range.
inline EventLogSettings CollectorSettings(int port) {
  EventLogSettings settings;
  settings.collectorUrl = "http://127.0.0.1:" + std::to_string(port) + "/client_report";
  settings.sigKey = "T1234567";
  settings.hashKey = "0123456789abcdefghijklmnopqrstuv";
  for (int c = 126; c >= 32; --c) settings.hashTable.push_back(static_cast<char>(c));
  settings.timeout = std::chrono::milliseconds(400);
  return settings;
}

// The signing key of CollectorSettings, worked out independently.
inline std::string CollectorKey() {
  std::string key;
  for (const char c : std::string("0123456789abcdefghijklmnopqrstuv")) key.push_back(static_cast<char>(126 - (c - 32)));
  return key;
}

inline std::string FormDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

struct Upload {
  std::vector<std::string> fieldOrder;
  std::map<std::string, std::string> fields;
  nlohmann::json records;  // the "data" array
  bool signatureOk = false;
  bool gzipped = false;
  std::string contentType;
  Reply answeredWith = Reply::Accept;
};

class LoopbackCollector {
 public:
  // On a free port, or on the given one.
  explicit LoopbackCollector(int port = 0) {
    _server.Post("/client_report", [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response);
    });
    if (port == 0) {
      _port = _server.bind_to_any_port("127.0.0.1");
    } else if (_server.bind_to_port("127.0.0.1", port)) {
      _port = port;
    }
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackCollector() {
    Release();
    _server.stop();
    _thread.join();
  }

  int Port() const { return _port; }
  void SetReply(Reply reply) {
    std::lock_guard<std::mutex> lock(_lock);
    _reply = reply;
  }
  // Lets held requests go on.
  void Release() {
    std::lock_guard<std::mutex> lock(_lock);
    _released = true;
    _changed.notify_all();
  }
  // Waits until n requests have arrived (they may still be held).
  bool WaitForRequests(std::size_t n, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(_lock);
    return _changed.wait_for(lock, patience, [&] { return _uploads.size() >= n; });
  }
  std::vector<Upload> Uploads() {
    std::lock_guard<std::mutex> lock(_lock);
    return _uploads;
  }
  // Record texts of every accepted upload, in arrival order.
  std::vector<nlohmann::json> AcceptedRecords() {
    std::vector<nlohmann::json> all;
    for (const Upload& upload : Uploads()) {
      if (upload.answeredWith != Reply::Accept && upload.answeredWith != Reply::HoldThenAccept) continue;
      for (const auto& record : upload.records) all.push_back(record);
    }
    return all;
  }

 private:
  void Handle(const httplib::Request& request, httplib::Response& response) {
    Upload upload;
    upload.gzipped = request.get_header_value("Content-Encoding") == "gzip";
    upload.contentType = request.get_header_value("Content-Type");
    std::string body = request.body;
    try {
      if (upload.gzipped) body = Gunzip(body);
    } catch (...) {
    }
    std::size_t start = 0;
    while (start <= body.size()) {
      std::size_t end = body.find('&', start);
      if (end == std::string::npos) end = body.size();
      const std::string pair = body.substr(start, end - start);
      const std::size_t eq = pair.find('=');
      const std::string name = FormDecode(pair.substr(0, eq));
      upload.fieldOrder.push_back(name);
      upload.fields[name] = eq == std::string::npos ? "" : FormDecode(pair.substr(eq + 1));
      start = end + 1;
    }
    const std::string content = upload.fields["content"];
    upload.signatureOk = upload.fields["signature"] == ESDataHelper::HmacSha256(content, CollectorKey());
    const nlohmann::json parsed = nlohmann::json::parse(content, nullptr, false);
    if (!parsed.is_discarded() && parsed.contains("data")) upload.records = parsed["data"];

    std::unique_lock<std::mutex> lock(_lock);
    upload.answeredWith = _reply;
    const Reply reply = _reply;
    _uploads.push_back(upload);
    _changed.notify_all();
    if (reply == Reply::Hang || reply == Reply::HoldThenAccept || reply == Reply::HoldThen500) {
      _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _released; });
      if (reply != Reply::Hang) _released = false;
    }
    lock.unlock();
    switch (reply) {
      case Reply::Accept:
      case Reply::HoldThenAccept:
      case Reply::Hang:
        response.set_content(R"({"meta":{"code":200}})", "application/json");
        break;
      case Reply::Status500:
      case Reply::HoldThen500:
        response.status = 500;
        response.set_content(R"({"meta":{"code":200}})", "application/json");
        break;
      case Reply::Meta500:
        response.set_content(R"({"meta":{"code":500}})", "application/json");
        break;
      case Reply::NotJson:
        response.set_content("<html>fine</html>", "text/html");
        break;
      case Reply::Oversized: {
        std::string body = R"({"meta":{"code":200},"pad":")";
        body.append(kOversizedReplyBytes - body.size() - 2, 'x');
        body += "\"}";
        response.set_content(body, "application/json");
        break;
      }
    }
  }

  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  std::mutex _lock;
  std::condition_variable _changed;
  Reply _reply = Reply::Accept;
  bool _released = false;
  std::vector<Upload> _uploads;
};

// An HTTP proxy on 127.0.0.1 that answers every request itself, as an
// accepting collector would, and counts them.
class LoopbackProxy {
 public:
  LoopbackProxy() {
    _server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response& response) {
      ++_requests;
      response.set_content(R"({"meta":{"code":200}})", "application/json");
      return httplib::Server::HandlerResponse::Handled;
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackProxy() {
    _server.stop();
    _thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  int Requests() const { return _requests; }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  std::atomic<int> _requests{0};
};

// A port on 127.0.0.1 where nothing listens (bound once, then closed).
inline int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace gemglide::testing
