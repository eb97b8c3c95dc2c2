/*
 * Lets the page read and write whole files as raw bytes over loopback HTTP at "/file", under the
 * same path policy as the other bridge operations. The constructor registers handle, listens on a
 * loopback port the system picks and builds url_ from that port; token_ is made once per instance.
 * handle answers the browser's preflight, checks the token header and resolves the "path" query
 * through the PathScope. A GET reads the file into memory and sends it as the body. A POST pauses
 * the message, runs write_file_atomic on a GTask worker thread and unpauses the message from the
 * completion callback.
 */
#include "bridge/file_server.hpp"

#include <cerrno>
#include <stdexcept>

#include "bridge/files.hpp"
#include "bridge/secret.hpp"
#include "bridge/url_policy.hpp"

namespace fs = std::filesystem;

namespace ostrel::bridge {

namespace {

// A custom header makes the browser send an OPTIONS preflight first, so the name is also listed
// there among the allowed headers.
constexpr const char* kTokenHeader = "X-Ostrel-Token";
// The game preview's copy of a build, in the temporary folder. It is rewritten whole on every
// Play and only served from: flushing each of its files to disk made Play wait on the disk.
constexpr const char* kPreviewFolder = "ostrel-preview";

// SOUP_MEMORY_COPY copies the text, so the caller's string may be destroyed as soon as this
// returns.
void reply_text(SoupServerMessage* message, int status, const std::string& text) {
  soup_server_message_set_status(message, status, nullptr);
  soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, text.data(), text.size());
}

// Maps bridge failures to HTTP codes: Refused gives 403 and a missing "path" (invalid_argument)
// gives 400. A FileError with ENOENT or ENOTDIR gives 404, and anything else gives 500; for
// example, reading a file that does not exist gives 404.
int status_for(const std::exception& error) {
  if (dynamic_cast<const Refused*>(&error)) return 403;
  if (dynamic_cast<const std::invalid_argument*>(&error)) return 400;
  if (const auto* file = dynamic_cast<const FileError*>(&error)) {
    return file->error_number() == ENOENT || file->error_number() == ENOTDIR ? 404 : 500;
  }
  return 500;
}

// A write, carried from the request to a worker thread and back.
struct WriteJob {
  // Referenced when the job is made and released in the destructor, so the paused message outlives
  // handle's return.
  SoupServerMessage* message;
  fs::path target;
  // The flattened request body, owned by the job.
  GBytes* body;
  // Empty means success. It is set on the worker thread and read by the completion callback once
  // that thread has returned.
  std::string error;
  int status = 200;
  // False for targets inside the preview folder, where write_file_atomic skips its fsyncs.
  bool durable = true;

  // Runs when the GTask frees its task data, which is after the completion callback has used
  // message.
  ~WriteJob() {
    g_bytes_unref(body);
    g_object_unref(message);
  }
};

}  // namespace

// A null "server-header" property makes libsoup send no Server header.
FileServer::FileServer(const PathScope& scope)
    : scope_(scope), server_(soup_server_new("server-header", nullptr, nullptr)), token_(random_secret()) {
  soup_server_add_handler(
      server_, "/file",
      +[](SoupServer*, SoupServerMessage* message, const char*, GHashTable* query, gpointer self) {
        static_cast<FileServer*>(self)->handle(message, query);
      },
      this, nullptr);
  GError* error = nullptr;
  if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot listen on loopback: " + reason);
  }
  GSList* uris = soup_server_get_uris(server_);
  url_ = "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data))) + "/file";
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

FileServer::~FileServer() {
  // Stops listening before dropping the server, so no further request reaches handle through the
  // this pointer given at registration.
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

void FileServer::handle(SoupServerMessage* message, GHashTable* query) {
  SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
  SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
  const std::string origin(kAppOrigin);
  // Set before any branch, so error replies are readable by the app page too; "Vary: Origin" keeps
  // a cache from reusing a reply across origins.
  soup_message_headers_replace(response, "Access-Control-Allow-Origin", origin.c_str());
  soup_message_headers_replace(response, "Vary", "Origin");
  const std::string method = soup_server_message_get_method(message);

  if (method == "OPTIONS") {
    // The browser's preflight for a request with our header; it carries no secret itself.
    soup_message_headers_replace(response, "Access-Control-Allow-Methods", "GET, POST");
    soup_message_headers_replace(response, "Access-Control-Allow-Headers", kTokenHeader);
    soup_message_headers_replace(response, "Access-Control-Max-Age", "600");
    soup_server_message_set_status(message, 204, nullptr);
    return;
  }
  // Any method other than GET takes the write wording in messages; methods other than POST are
  // refused only after the token check.
  const bool read = method == "GET";
  const std::string operation = read ? "read_file: " : "write_file: ";
  const char* given = soup_message_headers_get_one(request, kTokenHeader);
  // The token is checked before the method and the path, so a caller without it learns nothing
  // else. same_secret compares in constant time.
  if (!given || !same_secret(given, token_)) {
    return reply_text(message, 403, operation + "the bridge is not available to this page");
  }
  if (!read && method != "POST") return reply_text(message, 405, operation + "method not allowed");

  fs::path target;
  try {
    // query is null when the URL has no query string at all.
    const char* path = query ? static_cast<const char*>(g_hash_table_lookup(query, "path")) : nullptr;
    if (!path) throw std::invalid_argument("missing string argument \"path\"");
    // Throws Refused (403) when the path lies outside every root.
    target = scope_.resolve(path);
  } catch (const std::exception& e) {
    return reply_text(message, status_for(e), operation + e.what());
  }

  if (read) {
    // Read whole rather than mapped: a file truncated by another program while it is being sent
    // would bring the host down with SIGBUS. WebKit's loader, not this copy, sets the pace.
    std::string* bytes = nullptr;
    try {
      // Heap-allocated so the GBytes below can own it and delete it when the response is done with
      // the body.
      bytes = new std::string(read_file(target));
    } catch (const std::exception& e) {
      return reply_text(message, status_for(e), operation + e.what());
    }
    soup_message_headers_replace(response, "Cache-Control", "no-store");
    soup_message_headers_set_content_type(response, "application/octet-stream", nullptr);
    // The body points into the string's buffer without copying; the free function deletes the
    // string when the last reference goes.
    GBytes* body = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, bytes);
    soup_message_body_append_bytes(soup_server_message_get_response_body(message), body);
    // The message body keeps its own reference; this drops the local one.
    g_bytes_unref(body);
    soup_server_message_set_status(message, 200, nullptr);
    return;
  }

  // The rename and the fsync can take a while for large files; keep them off the UI thread.
  std::error_code ec;
  // Made canonical so it compares by whole components with the canonical target. If this fails, ec
  // keeps the write durable.
  const fs::path preview = fs::weakly_canonical(scope_.temp_dir() / kPreviewFolder, ec);
  // For example, with temp_dir /tmp/ostrel-abc, a target of
  // /tmp/ostrel-abc/ostrel-preview/index.html is written without fsync. Any path outside that
  // folder is flushed.
  const bool durable = ec || !is_within(target, preview);
  auto* job = new WriteJob{SOUP_SERVER_MESSAGE(g_object_ref(message)),
                           target,
                           soup_message_body_flatten(soup_server_message_get_request_body(message)),
                           {},
                           200,
                           durable};
  // A paused message is not answered when handle returns; the completion callback unpauses it once
  // the status and body are set.
  soup_server_message_pause(message);
  GTask* task = g_task_new(
      nullptr, nullptr,
      +[](GObject*, GAsyncResult* result, gpointer) {
        auto* done = static_cast<WriteJob*>(g_task_get_task_data(G_TASK(result)));
        if (done->error.empty()) {
          soup_server_message_set_status(done->message, 200, nullptr);
        } else {
          reply_text(done->message, done->status, "write_file: " + done->error);
        }
        soup_server_message_unpause(done->message);
      },
      nullptr);
  // The task owns the job, and its free function deletes the job when the task is finalised.
  g_task_set_task_data(task, job, [](gpointer p) { delete static_cast<WriteJob*>(p); });
  g_task_run_in_thread(
      task, +[](GTask* t, gpointer, gpointer data, GCancellable*) {
        auto* work = static_cast<WriteJob*>(data);
        gsize size = 0;
        // g_bytes_get_data may return null for an empty body, so "" gives the string_view a valid
        // pointer with size 0.
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(work->body, &size));
        try {
          write_file_atomic(work->target, std::string_view(bytes ? bytes : "", size), work->durable);
        } catch (const std::exception& e) {
          work->error = e.what();
          work->status = status_for(e);
        }
        // Always reports success to GTask; a failure travels in the job's error and status
        // instead.
        g_task_return_boolean(t, TRUE);
      });
  // Drops the local reference; the running thread and the pending callback keep the task alive.
  g_object_unref(task);
}

}  // namespace ostrel::bridge
