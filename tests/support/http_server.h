#pragma once
// A small web server for the tests: Python's http.server serving a
// temporary folder on a free loopback port, stopped with the object.
#include <string>

#include "support/server_process.h"

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool Started() const { return started_; }
  int Port() const { return port_; }
  // "http://127.0.0.1:PORT/" + path.
  std::string Address(const std::string& path) const;
  // A file the server will serve under `path`.
  void Serve(const std::string& path, const std::string& content) const;
  // From now on `path` is not found (404).
  void Remove(const std::string& path) const;

 private:
  std::string folder_;
  int port_ = 0;
  bool started_ = false;
  ServerProcess process_;
};
