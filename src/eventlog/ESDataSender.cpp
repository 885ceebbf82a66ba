#include "eventlog/ESDataSender.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "data/Log.h"
#include "eventlog/Curl.h"

namespace gemglide {

namespace {

constexpr long kHttpOkFirst = 200;
constexpr long kHttpOkLast = 299;
constexpr int kAcceptedCode = 200;
constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with a gzip wrapper
constexpr int kMemoryLevel = 8;           // zlib's default
constexpr std::size_t kChunk = 16384;
constexpr const char* kAllowedProtocols = "http,https";

// Answering less than was handed over makes libcurl end the transfer with
// an error, so a reply past the cap is a failed upload.
struct Reply {
  std::string text;
  bool tooLong = false;
};

std::size_t AppendReply(char* data, std::size_t size, std::size_t count, void* into) {
  auto* reply = static_cast<Reply*>(into);
  const std::size_t bytes = size * count;
  if (bytes > ESDataSender::MaxReplyBytes - reply->text.size()) {
    reply->tooLong = true;
    return 0;
  }
  reply->text.append(data, bytes);
  return bytes;
}

bool IsPlainHttp(const CurlApi& curl, const std::string& url) {
  std::unique_ptr<CURLU, decltype(curl.url_cleanup)> parsed(curl.url(), curl.url_cleanup);
  char* scheme = nullptr;
  if (!parsed || curl.url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl.url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    return true;  // not understood: no proxy either
  }
  const bool plain = std::string(scheme) != "https";
  curl.free(scheme);
  return plain;
}

}  // namespace

ESDataSender::ESDataSender(EventLogSettings settings) : _settings(std::move(settings)) {}

ESDataSender::~ESDataSender() {
  if (_upload.joinable()) _upload.join();
  if (_client) Curl()->easy_cleanup(static_cast<CURL*>(_client));  // made through it, so it is loaded
}

bool ESDataSender::WaitUntilIdle(std::chrono::milliseconds timeout) { return _idle.WaitFor(timeout); }

std::string ESDataSender::UrlEncode(const std::string& text) {
  // libcurl encodes every byte but the unreserved ones; forms write the
  // space as "+".
  std::string why;
  const CurlApi* curl = Curl(&why);
  if (!curl) throw std::runtime_error("URL encoding: " + why);
  std::unique_ptr<char, decltype(curl->free)> escaped(
      curl->easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl->free);
  if (!escaped) throw std::runtime_error("URL encoding failed");
  std::string result;
  for (const char* c = escaped.get(); *c != '\0'; ++c) {
    if (c[0] == '%' && c[1] == '2' && c[2] == '0') {
      result.push_back('+');
      c += 2;
    } else {
      result.push_back(*c);
    }
  }
  return result;
}

std::string ESDataSender::BuildFormBody(const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body.push_back('&');
    body += UrlEncode(name);
    body.push_back('=');
    body += UrlEncode(value);
  }
  return body;
}

std::string ESDataSender::GzipCompress(const std::string& content) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::runtime_error("gzip: cannot start the compressor");
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  unsigned char chunk[kChunk];
  int status = Z_OK;
  do {
    stream.next_out = chunk;
    stream.avail_out = kChunk;
    status = deflate(&stream, Z_FINISH);
    if (status == Z_STREAM_ERROR) {
      deflateEnd(&stream);
      throw std::runtime_error("gzip: compression failed");
    }
    out.append(reinterpret_cast<const char*>(chunk), kChunk - stream.avail_out);
  } while (status != Z_STREAM_END);
  deflateEnd(&stream);
  return out;
}

bool ESDataSender::IsAccepted(long httpStatus, const std::string& body) {
  if (httpStatus < kHttpOkFirst || httpStatus > kHttpOkLast) return false;
  const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
  if (reply.is_discarded() || !reply.is_object()) return false;
  const auto meta = reply.find("meta");
  if (meta == reply.end() || !meta->is_object()) return false;
  const auto code = meta->find("code");
  return code != meta->end() && code->is_number_integer() && code->get<long long>() == kAcceptedCode;
}

bool ESDataSender::SendESData(const std::string& esType, const FormFields& fields, Callback success, Callback fail) {
  std::lock_guard<std::mutex> lock(_startLock);
  if (_isSending.load()) return false;
  // The previous upload has handed back its result, but its thread may not
  // have reported idle yet: joined first, it cannot report idle while this
  // upload runs.
  if (_upload.joinable()) _upload.join();
  _idle.Reset();
  _isSending = true;
  std::string body;
  try {
    body = GzipCompress(BuildFormBody(fields));
  } catch (const std::exception& e) {
    Log::Error(TAG, "cannot build the upload", e.what());
    body.clear();
  }
  try {
    _upload = std::thread([this, esType, body = std::move(body), success = std::move(success),
                           fail = std::move(fail)] {
      std::string why;
      bool accepted = false;
      try {
        accepted = !body.empty() && Post(body, &why);
      } catch (const std::exception& e) {
        why = e.what();
      }
      try {
        if (accepted) {
          success(esType);
        } else {
          Log::Warning(TAG, "upload failed", esType, why);
          fail(esType);
        }
      } catch (...) {
        // The worker's own errors are its business; the upload is over.
      }
      _isSending = false;
      _idle.Set();
    });
  } catch (...) {
    _isSending = false;  // no thread: no upload under way
    _idle.Set();
    throw;
  }
  return true;
}

bool ESDataSender::Post(const std::string& compressedBody, std::string* why) {
  const CurlApi* api = Curl(why);
  if (!api) return false;
  if (!_client) _client = api->easy_init();
  CURL* curl = static_cast<CURL*>(_client);
  if (!curl) {
    *why = "cannot create the HTTP client";
    return false;
  }
  api->easy_reset(curl);
  std::unique_ptr<curl_slist, decltype(api->slist_free_all)> headers(nullptr, api->slist_free_all);
  curl_slist* list = api->slist_append(nullptr, (std::string("Content-Type: ") + FormContentType).c_str());
  list = api->slist_append(list, "Content-Encoding: gzip");
  headers.reset(list);
  Reply reply;
  api->easy_setopt(curl, CURLOPT_URL, _settings.collectorUrl.c_str());
  api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  // Plain http is allowed only to a collector on this machine; a proxy from
  // the environment would carry it off the machine in clear (and its reply
  // would decide about the records). HTTPS may use one: TLS runs end to end.
  if (IsPlainHttp(*api, _settings.collectorUrl)) api->easy_setopt(curl, CURLOPT_PROXY, "");
  api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!_settings.caFile.empty()) api->easy_setopt(curl, CURLOPT_CAINFO, _settings.caFile.c_str());
  api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_settings.timeout.count()));
  api->easy_setopt(curl, CURLOPT_POST, 1L);
  api->easy_setopt(curl, CURLOPT_POSTFIELDS, compressedBody.data());
  api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(compressedBody.size()));
  api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendReply);
  api->easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  const CURLcode result = api->easy_perform(curl);
  if (reply.tooLong) {
    *why = "the collector's reply is longer than " + std::to_string(MaxReplyBytes) + " bytes";
    return false;
  }
  if (result != CURLE_OK) {
    *why = api->easy_strerror(result);
    return false;
  }
  long status = 0;
  api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (!IsAccepted(status, reply.text)) {
    *why = "collector replied with status " + std::to_string(status);
    return false;
  }
  return true;
}

}  // namespace gemglide
