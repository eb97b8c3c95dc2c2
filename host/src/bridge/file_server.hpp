#pragma once

#include <libsoup/soup.h>

#include <string>

#include "bridge/path_scope.hpp"

namespace ostrel::bridge {

// Moves file bodies for the bridge as raw bytes over loopback HTTP: GET reads a file, POST
// writes the request body atomically. WebKit hands custom-scheme responses to the page in
// small chunks, which makes large files crawl (six times slower than its HTTP loader here).
//
// Every request must carry the per-run secret that only the bridge script of the main window
// knows, and every path passes the same access policy as the other operations. The server
// listens on 127.0.0.1 only, on a port the system picks.
class FileServer {
 public:
  explicit FileServer(const PathScope& scope);
  ~FileServer();
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;

  // "http://127.0.0.1:<port>/file"
  const std::string& url() const { return url_; }
  const std::string& token() const { return token_; }

 private:
  void handle(SoupServerMessage* message, GHashTable* query);

  const PathScope& scope_;
  SoupServer* server_;
  std::string url_;
  std::string token_;
};

}  // namespace ostrel::bridge
