/*
 * Serves a fresh temporary folder over HTTP on a free loopback port by running python3's
 * http.server in it. Serve and Remove change files in that folder, and the server answers from it.
 * If mkdtemp fails, nothing starts and Started stays false.
 */
#include "support/http_server.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

HttpServer::HttpServer() {
  char pattern[] = "/tmp/murmel-http-XXXXXX";
  if (!::mkdtemp(pattern)) return;
  folder_ = pattern;
  port_ = FreeLoopbackPort();
  started_ = process_.Start({"/usr/bin/python3", "-m", "http.server", std::to_string(port_), "--bind", "127.0.0.1",
                             "--directory", folder_},
                            folder_ + ".log", port_);
}

HttpServer::~HttpServer() {
  process_.Stop();
  std::error_code ec;
  if (!folder_.empty()) {
    std::filesystem::remove_all(folder_, ec);
    // The log lies beside the folder, not in it, so it is removed on its own.
    std::filesystem::remove(folder_ + ".log", ec);
  }
}

std::string HttpServer::Address(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

void HttpServer::Serve(const std::string& path, const std::string& content) const {
  const std::filesystem::path file = std::filesystem::path(folder_) / path;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

void HttpServer::Remove(const std::string& path) const {
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(folder_) / path, ec);
}
