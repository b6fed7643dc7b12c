#pragma once
// A fresh, empty Murmel home for each test, so settings written by one test
// never reach another; removed afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "config/global_data.h"
#include "config/home.h"

class TextTestHome : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/murmel-text-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    home_ = std::string(made) + "/";
    SetHomeFolder(home_);
    RecreateGlobalData();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  std::string home_;
};
