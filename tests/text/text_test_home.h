#pragma once
// A fresh, empty Murmel home for each test, so settings written by one test
// never reach another; removed afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/global_data.h"
#include "support/test_app.h"

class TextTestHome : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = std::make_unique<TempHome>();
    home_ = temp_->Path();
  }
  void TearDown() override { temp_.reset(); }

  std::unique_ptr<TempHome> temp_;
  std::string home_;
};
