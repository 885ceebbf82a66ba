// ESDataSender: uploads one batch of event records to the collector.
//
// The form (fields in order, URL-encoded with spaces as "+") is gzip
// compressed (zlib) and posted with libcurl on a background thread: HTTPS
// with certificate and host verification, only http and https, no
// redirects, no proxy for plain http, the settings' time-out, a reply of at
// most MaxReplyBytes. An upload is accepted only when the
// reply has a success status and its JSON says "meta"."code" = 200; every
// other outcome, errors included, is a failure. Exactly one of the two
// callbacks is called, on the upload thread, and IsSending() turns false
// only after it has returned. At most one upload runs at a time.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "eventlog/EventLogSettings.h"
#include "tasks/ManualResetEvent.h"

namespace gemglide {

using FormFields = std::vector<std::pair<std::string, std::string>>;

class ESDataSender {
 public:
  static constexpr const char* TAG = "ESDataSender----------";
  static constexpr const char* FormContentType = "application/x-www-form-urlencoded; charset=utf-8";
  // The collector answers with a small JSON object; a longer reply is cut
  // off and the upload fails, so no reply can grow the process.
  static constexpr std::size_t MaxReplyBytes = 64 * 1024;

  using Callback = std::function<void(const std::string& esType)>;

  explicit ESDataSender(EventLogSettings settings);
  ESDataSender(const ESDataSender&) = delete;
  ESDataSender& operator=(const ESDataSender&) = delete;
  // Waits for an upload in flight (at most its time-out).
  ~ESDataSender();

  // Starts the upload; false (and no callback) when one is already running.
  bool SendESData(const std::string& esType, const FormFields& fields, Callback success, Callback fail);
  bool IsSending() const { return _isSending.load(); }
  // Returns once no upload is running; false when the wait timed out.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

  // name=value pairs joined with "&", each URL-encoded with spaces as "+".
  static std::string BuildFormBody(const FormFields& fields);
  static std::string UrlEncode(const std::string& text);
  static std::string GzipCompress(const std::string& content);
  // The acceptance rule on a reply.
  static bool IsAccepted(long httpStatus, const std::string& body);

 private:
  // Posts the body; true when the collector accepted it. Runs on the upload
  // thread.
  bool Post(const std::string& compressedBody, std::string* why);

  EventLogSettings _settings;
  std::atomic<bool> _isSending{false};
  ManualResetEvent _idle{true};  // reset before _isSending turns true, set after it turns false
  std::mutex _startLock;         // one caller at a time starts an upload
  void* _client = nullptr;  // the libcurl handle, made on the first upload and reused
  std::thread _upload;
};

}  // namespace gemglide
